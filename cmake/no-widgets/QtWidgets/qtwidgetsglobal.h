// On the include path of the logic libraries only, ahead of Qt's own folders (cmake/Q47Area.cmake).
// Every Qt Widgets header, and every Qt Print Support header, includes this one first, also when it is
// named through Qt's common folder (<QtWidgets/QWidget>), so a logic file that includes a widget header
// stops here.
#error "A logic library does not use Qt Widgets: the code that needs a widget belongs to the window library (<area>_widgets)."
