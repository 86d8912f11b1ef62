// The framework suite's own dialog template (framework_test.rc): the suite stands on nothing of the
// viewer's.
#pragma once

#define IDD_FRAMEWORK_TEST 100
#define IDC_THREE_STATE 2001
#define IDC_TWO_STATE 2002
#define IDC_TEXT 2003
