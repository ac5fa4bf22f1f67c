// Start-up: the application object and the main frame window with its MDI area.

#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setOrganizationName(QStringLiteral("Tessary"));

    QMainWindow frame;
    frame.setObjectName(QStringLiteral("MainMenu"));
    frame.setWindowTitle(QStringLiteral("Tessary"));
    auto* mdi = new QMdiArea(&frame);
    mdi->setObjectName(QStringLiteral("mdiArea"));
    frame.setCentralWidget(mdi);
    ui::WindowRegistry::setMdiArea(mdi);
    frame.resize(1200, 800);
    frame.show();
    return QApplication::exec();
}
