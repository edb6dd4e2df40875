/*
 * Turns a StateSnapshot into one compact JSON object and puts it on disk in a single step.
 * encode() builds the text from small formatting helpers, and write() saves the bytes under a
 * temporary name before renaming them into place. Nothing is shared between calls, so encoding and
 * writing can be used separately.
 */
#include "Solvane/App/StateReporter.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace morvelle {

namespace {
// Whole values below 1e15 go through qint64, which holds them exactly, so 12.0 gives "12" and not
// an exponent form. Others use the shortest text that reads back as the same double, so 0.1 gives
// "0.1". Infinity and NaN also take that last path; they do not break the JSON because encode()
// puts points and rectangles inside strings.
QString number(double v) {
    if (v == 0) return QStringLiteral("0");  // -0 too
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString jsonString(const QString& s) {
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            default:
                if (c.unicode() < 0x20)
                    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    return out + u'"';
}

QString boolText(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
}  // namespace

QString StateReporter::pointText(const QPointF& p) {
    return QStringLiteral("{%1, %2}").arg(number(p.x()), number(p.y()));
}

QString StateReporter::rectText(const QRectF& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

QByteArray StateReporter::encode(const StateSnapshot& s) {
    QString out = QStringLiteral("{");
    auto member = [&out](const char* key, const QString& value) {
        // A size above 1 means something already follows the opening brace, so the first member
        // gets no comma.
        if (out.size() > 1) out += u',';
        out += jsonString(QString::fromLatin1(key)) + u':' + value;
    };
    member("expanded", boolText(s.expanded));
    member("theme", jsonString(s.theme));
    member("panelFrame", jsonString(rectText(s.panelFrame)));
    member("panelVisible", boolText(s.panelVisible));
    member("panelOnScreen", boolText(s.panelOnScreen));
    member("screenFrame", jsonString(rectText(s.screenFrame)));
    member("briefings", QString::number(s.briefings));
    member("suppressed", boolText(s.suppressed));
    member("pointer", jsonString(pointText(s.pointer)));
    member("inZone", boolText(s.inZone));
    member("spaceID", QString::number(s.spaceID));
    member("spaceType", QString::number(s.spaceType));
    out += u'}';
    return out.toUtf8();
}

bool StateReporter::write(const QByteArray& bytes, const QString& path) {
    const QFileInfo info(path);
    // The temporary file sits in the target's own directory because rename() works only within one
    // filesystem. mkstemp() overwrites the X's in this buffer, so the later rename and unlink
    // calls find the real name in it.
    QByteArray templ = QFile::encodeName(info.absolutePath() + QStringLiteral("/.morvelle-state-XXXXXX"));
    // mkstemp makes a new file under a fresh name (O_EXCL): never an existing file or link.
    const int fd = ::mkstemp(templ.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = true;
    // A write may take only part of the bytes, so the loop moves on by what was accepted. An
    // interrupted call is retried; any other error ends the loop.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= n;
    }
    // close() stands first so that the descriptor is released even when a write failed; with ok on
    // the left, the short circuit would skip it.
    ok = ::close(fd) == 0 && ok;
    // rename() replaces a link at the target by the new file; the link's target is untouched.
    if (!ok || ::rename(templ.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(templ.constData());
        return false;
    }
    return true;
}

}  // namespace morvelle
