// An ordinary window that records the clicks it receives, for the end-to-end test of clicks
// passing through the panel's transparent parts.
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRasterWindow>

namespace {
class Target final : public QRasterWindow {
public:
    explicit Target(QString log) : m_log(std::move(log)) {}

protected:
    void mousePressEvent(QMouseEvent* e) override {
        QFile f(m_log);
        if (f.open(QIODevice::Append)) f.write(QByteArray::number(e->globalPosition().x()) + " " +
                                               QByteArray::number(e->globalPosition().y()) + "\n");
    }
    void paintEvent(QPaintEvent*) override {}

private:
    QString m_log;
};
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 6) return 2;
    Target w(QString::fromLocal8Bit(argv[1]));
    w.setFlags(Qt::FramelessWindowHint);
    w.setGeometry(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt(),
                  QString::fromLocal8Bit(argv[4]).toInt(), QString::fromLocal8Bit(argv[5]).toInt());
    w.show();
    return app.exec();
}
