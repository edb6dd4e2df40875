import QtQuick

// The whole content of the notch panel.
Item {
    id: root
}
