#pragma once

#include <QObject>

class QQuickWindow;

namespace morvelle {

// Without a desktop platform theme Qt draws its own dialogs as popups inside the window. Two of
// them need help in the settings window: the colour dialog is taller than the window (its square
// picker follows its width, so its value fields would be cut off), and the folder dialog paints
// its path bar in the light default colours whatever the window's palette (white names on
// white). This shortens the picker until the whole dialog fits, and paints the path bar in the
// window's colours. Native dialogs are left alone.
class DrawnDialogs : public QObject {
    Q_OBJECT
public:
    // Watches the window for Qt's drawn dialogs; owned by the window.
    static void install(QQuickWindow& window);

    static constexpr double margin = 8;
    static constexpr double minimumPickerHeight = 120;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void refit();

private:
    explicit DrawnDialogs(QQuickWindow& window);
    void adopt(QObject* dialog);
    void fit(QObject* dialog);
    static void paintPathBar(QObject* dialog);

    QQuickWindow& m_window;
};

}  // namespace morvelle
