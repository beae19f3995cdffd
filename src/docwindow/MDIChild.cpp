#include "docwindow/MDIChild.h"

// The constructor and destructor are the window's creation and destruction (Window.cpp).
