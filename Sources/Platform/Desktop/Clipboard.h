#pragma once

#include <QString>

namespace morvelle::platform {

// The desktop's clipboard, text only. Main thread.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;

    static Clipboard& shared();
    // Replaces the shared clipboard (tests); nullptr restores the desktop's.
    static void setShared(Clipboard* clipboard);
};

// Qt's clipboard (on X11 the CLIPBOARD selection).
class QtClipboard final : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
};

}  // namespace morvelle::platform
