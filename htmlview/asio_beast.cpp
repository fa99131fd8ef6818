// The compiled parts of Boost.Asio and Boost.Beast, built once here: the
// server's own unit then compiles only the templates it uses.
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
