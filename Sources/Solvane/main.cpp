#include <QGuiApplication>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Morvelle"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("quenlo.morvelle"));
    // Nothing to show yet: leave cleanly.
    return 0;
}
