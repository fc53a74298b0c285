#include "theis_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    welltide::frmTheis window;
    window.show();
    return app.exec();
}
