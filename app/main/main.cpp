// q47win: the program.
#include "app/main/FormP.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    q47::app::FormP formP;
    formP.show();
    return app.exec();
}
