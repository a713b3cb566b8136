#pragma once

#include "window/layout.h"

#include <QString>
#include <QWidget>

#include <array>

QT_BEGIN_NAMESPACE
class QFocusFrame;
class QPlainTextEdit;
QT_END_NAMESPACE

namespace zentavo {

class Announcer;
class TextBox;

// The program's only window: a banner, the input and output boxes in their
// frames, the Convert, Clear and Exit buttons and a credit line.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The digest of a text: each line break counts as CR LF and each
    // character as its GB18030-2022 bytes.
    [[nodiscard]] QString DigestText(const QString& sMessage) const;

    // The control of the layout table's row for id.
    // cppcheck-suppress CastIntegerToAddressAtReturn ; the element is a QWidget*, not an integer
    [[nodiscard]] QWidget* control(ControlId id) const { return m_controls[IndexOf(id)]; }

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void convertClicked();
    void clearClicked();
    void exitClicked();

private:
    void createControls();
    // Places every control at the density of the screen and the font, the
    // output box's font fitted to it; again whenever either changes.
    void layOut();
    void chainTabOrder();
    void connectButtons();
    void run(Command command);

    std::array<QWidget*, kControlCount> m_controls{};
    TextBox* m_text1 = nullptr;
    QPlainTextEdit* m_text2 = nullptr;
    Announcer* m_announcer = nullptr;
    QFocusFrame* m_focusFrame = nullptr;
    int m_layoutDpi = 0;  // the density the controls are placed at
};

}  // namespace zentavo
