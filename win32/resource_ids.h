// Numbers of the resources in resources.rc, shared by the resource script and the code.
#pragma once

#define IDI_ORVEX 1
// The green check mark of the OK buttons.
#define IDI_CHECK_MARK 2

// The input box: a prompt line, an edit field, OK and Anuluj.
#define IDD_INPUT 100
#define IDC_INPUT_PROMPT 101
#define IDC_INPUT_TEXT 102

// The progress box of a batch: the file in hand, a bar, a line for the stop and Przerwij.
#define IDD_PROGRESS 110
#define IDC_PROGRESS_FILE 111
#define IDC_PROGRESS_BAR 112
#define IDC_PROGRESS_COUNT 113
// What comes once a stop or the window's close is taken.
#define IDC_PROGRESS_STATE 114
