#pragma once

// Dialog templates of the framework tests.
#define IDD_TEST_HIDDEN 301
