#pragma once
// The pictures of the report viewer's toolbar buttons, drawn by the program itself so that they look
// the same on every desktop: export, first, previous, next, last, print, group tree.

#include <QIcon>

namespace q47::hours {

// Button 0..6 of the viewer's toolbar; an empty icon for any other index.
QIcon IconoVisor(int boton);

} // namespace q47::hours
