/*
 * Copies a text and swaps a button's label and symbol for a confirmation until a timer ends. Both
 * copy() and the timer go through setCopied(), which ignores a repeated state and applies the
 * animation given for that direction.
 */
#include "Solvane/Welcome/CopyFeedback.h"

#include "Platform/Desktop/Clipboard.h"

#include <QPointer>

namespace morvelle {

CopyFeedback::CopyFeedback(Runtime& runtime, platform::Clipboard& clipboard, QObject* parent)
    : QObject(parent), m_runtime(runtime), m_clipboard(clipboard) {}

CopyFeedback::~CopyFeedback() = default;

void CopyFeedback::setAnimations(std::optional<Animation> show, std::optional<Animation> hide) {
    m_show = std::move(show);
    m_hide = std::move(hide);
}

void CopyFeedback::setIdleLabel(const QString& label) {
    if (label == m_idleLabel) return;
    m_idleLabel = label;
    // While the confirmation shows, label() does not return the idle text; the new one is
    // announced when the confirmation ends.
    if (!m_copied) emit labelChanged();
}

void CopyFeedback::copy(const QString& text) {
    m_clipboard.setText(text);
    setCopied(true, m_show);
    // Each press its own timer: an earlier one is neither cancelled nor moved.
    QPointer<CopyFeedback> self(this);
    m_runtime.main().asyncAfter(duration, [self] {
        if (self) self->setCopied(false, self->m_hide);
    });
}

void CopyFeedback::setCopied(bool copied, const std::optional<Animation>& animation) {
    if (copied == m_copied) return;
    // The signals are emitted inside the closure so that bindings update within the animation.
    auto change = [&] {
        m_copied = copied;
        emit copiedChanged();
        emit labelChanged();
    };
    if (animation)
        AnimationTransaction::withAnimation(*animation, change);
    else
        change();
}

}  // namespace morvelle
