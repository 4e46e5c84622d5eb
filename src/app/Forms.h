#pragma once
#include <QWidget>
#include <vector>

// Creates every window of the program in its fixed order as its single global
// instance: the main window first and shown, all others hidden. The program and the
// tests call it.
void createForms();

// Destroys them all (the main window last) and resets the global instances.
void destroyForms();

// The windows created by createForms(), in creation order.
const std::vector<QWidget*>& createdForms();
