#pragma once
// The standard widgets a page builds with: labels, push buttons, entries,
// spin boxes, read-only combo boxes, radio buttons sharing one integer, check
// buttons, and the variables they share; with the frames they stand in.
#include "toolkit/button_win.h"
#include "toolkit/combo_box_win.h"
#include "toolkit/entry_win.h"
#include "toolkit/frames_win.h"
#include "toolkit/label_win.h"
#include "toolkit/spin_box_win.h"
#include "toolkit/toggle_buttons_win.h"
#include "toolkit/variable_win.h"
