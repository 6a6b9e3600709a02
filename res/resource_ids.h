#ifndef LUMARIX_RESOURCE_IDS_H
#define LUMARIX_RESOURCE_IDS_H
// Resource numbers shared by the .rc files and the code that loads them.
// The program icon: the lowest icon number, so the shell shows it for the program file too.
#define IDI_LUMARIX 1
// The pictures of the main window's three buttons are named resources, each at several sizes: see
// res/pictures.rc.
#endif
