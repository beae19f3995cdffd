#include "docwindow/MDIChild.h"

TMDIChild::TMDIChild() = default;
TMDIChild::~TMDIChild() = default;
