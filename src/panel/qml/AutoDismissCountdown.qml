import Lirwen.Kit
import QtQuick

// Ties a card's countdown to the card: starts on appearance, cancelled on removal, paused
// while the pointer is anywhere over the card (its buttons and ring included).
HoverHandler {
    id: countdown

    required property var controller

    onHoveredChanged: hovered ? controller.pause() : controller.resume()
    Component.onCompleted: controller.start()
    Component.onDestruction: controller.cancelCountdown()
}
