/*
 * Stands between Qt's accessibility updates and whoever handles them, replacing text-change events
 * whose strings are too long or whose positions count soft breaks. LimitAccessibleTextChanges
 * installs LimitTextChange and keeps the earlier handler in g_passOn. Each event then goes through
 * ToldTextChange, which returns a replacement or null, and on to PassOn.
 */
#include "window/qt/accessible_text_changes.h"

#include "window/qt/soft_breaks.h"
#include "window/qt/text_box.h"

#include <QAccessible>
#include <QString>

#include <algorithm>
#include <memory>

namespace zentavo {
namespace {

// The handler there was before, if any; without one the platform gets the events.
QAccessible::UpdateHandler g_passOn = nullptr;

// Declared early because PassOn reinstalls it, while it calls PassOn itself.
void LimitTextChange(QAccessibleEvent* event);

void PassOn(QAccessibleEvent* event)
{
    if (g_passOn != nullptr) {
        g_passOn(event);
        return;
    }
    // Qt has no call for the platform's own handler but this one.
    QAccessible::installUpdateHandler(nullptr);
    // LimitTextChange must be off during this call, or updateAccessibility would hand the event
    // back to it without end.
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&LimitTextChange);
}

// A change of a text, as its event tells it.
struct TextChange {
    // Document positions when read from a TextBox's event, places of its text after InTextOf.
    int position = 0;
    int cursor = 0;
    QString removed;
    QString inserted;
};

[[nodiscard]] TextChange ChangeOf(const QAccessibleEvent& event)
{
    switch (event.type()) {
    case QAccessible::TextInserted: {
        const auto& inserted = static_cast<const QAccessibleTextInsertEvent&>(event);
        return {inserted.changePosition(), inserted.cursorPosition(), {}, inserted.textInserted()};
    }
    case QAccessible::TextRemoved: {
        const auto& removed = static_cast<const QAccessibleTextRemoveEvent&>(event);
        return {removed.changePosition(), removed.cursorPosition(), removed.textRemoved(), {}};
    }
    // ToldTextChange admits three event types, so only TextUpdated is left for this cast.
    default: {
        const auto& updated = static_cast<const QAccessibleTextUpdateEvent&>(event);
        return {updated.changePosition(), updated.cursorPosition(), updated.textRemoved(), updated.textInserted()};
    }
    }
}

[[nodiscard]] QString Shortened(const QString& text)
{
    // first() must not be asked for more than the string holds, hence the smaller of the two.
    return text.first(std::min(text.size(), kMostAccessibleChangeText));
}

// The change in places of the box's text: Qt tells it in positions of the
// document, soft breaks included. What was removed is gone, and Qt tells only
// its length anyway.
[[nodiscard]] TextChange InTextOf(const TextBox& box, const TextChange& change)
{
    TextChange inText{box.TextOffset(change.position), 0, Shortened(change.removed), {}};
    if (!change.inserted.isEmpty()) {
        const int length = static_cast<int>(std::min(change.inserted.size(), kMostAccessibleChangeText));
        // Read afresh from the document, which must still hold the insertion; position and length
        // stay in document units here.
        inText.inserted = TextWithoutSoftBreaks(*box.document(), change.position, length);
    }
    // The caret is taken from the box as it is now, not from the event.
    inText.cursor = box.TextOffset(box.textCursor().position());
    return inText;
}

[[nodiscard]] std::unique_ptr<QAccessibleEvent> EventOf(QAccessibleInterface* target, const TextChange& change)
{
    std::unique_ptr<QAccessibleTextCursorEvent> event;
    // The kind follows from what is left: an update whose insertion was only a soft break becomes
    // a removal. With both strings empty it is an insertion of nothing.
    if (change.removed.isEmpty())
        event = std::make_unique<QAccessibleTextInsertEvent>(target, change.position, change.inserted);
    else if (change.inserted.isEmpty())
        event = std::make_unique<QAccessibleTextRemoveEvent>(target, change.position, change.removed);
    else
        event = std::make_unique<QAccessibleTextUpdateEvent>(target, change.position, change.removed, change.inserted);
    // Set explicitly, as the constructors work out a caret of their own from the change.
    event->setCursorPosition(change.cursor);
    return std::unique_ptr<QAccessibleEvent>(event.release());
}

void LimitTextChange(QAccessibleEvent* event)
{
    // Owns the replacement until PassOn returns, so the handler never sees a freed event.
    const std::unique_ptr<QAccessibleEvent> told = ToldTextChange(*event);
    PassOn(told != nullptr ? told.get() : event);
}

}  // namespace

std::unique_ptr<QAccessibleEvent> ToldTextChange(QAccessibleEvent& event)
{
    const QAccessible::Event type = event.type();
    QAccessibleInterface* const target = event.accessibleInterface();
    if ((type != QAccessible::TextInserted && type != QAccessible::TextRemoved && type != QAccessible::TextUpdated) ||
        target == nullptr)
        return nullptr;
    const TextChange change = ChangeOf(event);
    // A TextBox's change is rebuilt even when short, because its positions need converting; for
    // other objects length alone decides.
    if (const auto* box = qobject_cast<const TextBox*>(event.object()))
        return EventOf(target, InTextOf(*box, change));
    if (change.removed.size() <= kMostAccessibleChangeText && change.inserted.size() <= kMostAccessibleChangeText)
        return nullptr;
    return EventOf(target, {change.position, change.cursor, Shortened(change.removed), Shortened(change.inserted)});
}

// To be called once: a second call would store LimitTextChange as its own predecessor, and PassOn
// would recurse.
void LimitAccessibleTextChanges() { g_passOn = QAccessible::installUpdateHandler(&LimitTextChange); }

}  // namespace zentavo
