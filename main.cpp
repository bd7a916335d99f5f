// Starts the picker: one window, nothing read from the command line, nothing saved.
#include "app/picker_app.h"
#include "platform/application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::application::preferX11();
    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::application::title());
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(platform::application::major)
                                            .arg(platform::application::minor)
                                            .arg(platform::application::revision));
    QGuiApplication::setDesktopFileName(QStringLiteral("mirval"));

    PickerApp picker;
    picker.window.show();
    return app.exec();
}
