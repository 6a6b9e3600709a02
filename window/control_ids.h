#pragma once
// The main window's class name and control identifiers, by which other programs (the window tests, the
// status probe hooked into the program) find the window and its controls. No other header needed.

/// Control identifiers of the main window.
enum ControlId : int {
  kLcfg = 100,
  kEcfg = 101,
  kBBcfg = 102,
  kLfld = 103,
  kEfld = 104,
  kBBfld = 105,
  kBBgo = 106,
  kPstatus = 107,
  kLsrc = 108,
  kLdst = 109,
  kBBcheck = 110,
  kBBpreview = 111,
  kLlist = 112,
  kLVlist = 113,
};

/// The main window's class name.
inline constexpr char kMainWindowClass[] = "LumarixMain";
