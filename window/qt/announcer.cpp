#include "window/qt/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace zentavo {
namespace {

// The announcer as screen readers see it: a notification named by its text.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const Announcer*>(widget())->Text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* AccessibleAnnouncer(const QString& className, QObject* object)
{
    if (className == QLatin1String(Announcer::staticMetaObject.className()))
        return new AnnouncerAccessible(static_cast<Announcer*>(object));
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(&AccessibleAnnouncer);
        return true;
    }();
    Q_UNUSED(installed);
    // Shown, so that it counts as showing, yet of no size: nothing to see or click.
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
}

void Announcer::Announce(const QString& text)
{
    m_text = text;
    // The new name first, then the notification's showing, on which a screen
    // reader speaks it: the same text twice is spoken twice.
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit Announced(text);
}

}  // namespace zentavo
