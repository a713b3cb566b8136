#pragma once

#include <QString>
#include <QWidget>

namespace zentavo {

// A control that nobody sees and screen readers hear: each announcement
// reaches them as a notification shown anew, which Orca speaks wherever the
// focus is. Qt's accessibility bridge carries no announcement of its own, and
// Orca speaks a changed text only in the control that has the focus.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    void Announce(const QString& text);

    // What was last announced.
    [[nodiscard]] const QString& Text() const { return m_text; }

signals:
    // Screen readers have been told text.
    void Announced(const QString& text);

private:
    QString m_text;
};

}  // namespace zentavo
