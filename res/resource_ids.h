#ifndef LUMARIX_RESOURCE_IDS_H
#define LUMARIX_RESOURCE_IDS_H
// Resource numbers shared by the .rc files and the code that loads them.
// The program icon: the lowest icon number, so the shell shows it for the program file too.
#define IDI_LUMARIX 1
// The pictures of the main window's three buttons.
#define IDB_OPEN_SCRIPT 201
#define IDB_SELECT_FOLDER 202
#define IDB_START 203
#endif
