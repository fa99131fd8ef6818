#pragma once

// Enables the shutdown privilege in the process token; false when the token
// does not hold it.
bool EnableShutdownPrivilege();
