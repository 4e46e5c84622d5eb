#pragma once
#include <QWidget>
#include <vector>

// Creates every window of the program in its fixed order as its single global
// instance: the main window first and shown, all others hidden, the main window's
// start-up timer stopped. The tests call it.
void createForms();

// The two halves of createForms(): the main window, created and shown; then every
// other window (once; later calls do nothing).
void createMainForm();
void createOtherForms();

// The program's start: the main window is created and shown, and the other windows
// are created as soon as it has been painted for the first time, before the program
// takes any input or timer, so the user sees the main window without waiting for
// windows not yet opened.
void createFormsOnceShown();

// Destroys them all (the main window last) and resets the global instances.
void destroyForms();

// The windows created by createForms(), in creation order.
const std::vector<QWidget*>& createdForms();
