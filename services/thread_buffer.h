#pragma once

#include <vector>

// A buffer of the calling thread's own, kept from call to call and freed as
// the thread ends; null when the system has no storage left for one. (A
// thread_local vector will not do: the runtime frees a thread's thread_local
// storage before it runs their destructors.)
std::vector<unsigned char>* ThreadByteBuffer();
