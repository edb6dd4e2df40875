#pragma once

#include <QString>

class QMimeData;
class QObject;

namespace morvelle::platform {

// Drags of text out of a view: one plain-text item, offered for copying only (a drop never
// takes the text away from where it came from). Main thread.
class TextDragSource {
public:
    virtual ~TextDragSource() = default;
    // Starts the drag of text from source (the view item the pointer pressed) on the next turn
    // of the event loop, while the button is still held; returns at once.
    virtual void startDrag(QObject* source, const QString& text) = 0;

    static TextDragSource& shared();
    // Replaces the shared source (tests); nullptr restores the desktop's.
    static void setShared(TextDragSource* source);
};

// Qt's drag and drop (on X11 the XDND protocol).
class QtTextDragSource final : public TextDragSource {
public:
    void startDrag(QObject* source, const QString& text) override;
    // What the drag carries: text/plain and nothing else.
    static QMimeData* mimeData(const QString& text);
};

}  // namespace morvelle::platform
