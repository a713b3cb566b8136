#pragma once

#include "window/layout.h"
#include "window/main_window_presenter.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

QT_BEGIN_NAMESPACE
class QFocusFrame;
class QPlainTextEdit;
QT_END_NAMESPACE

namespace zentavo {

class Announcer;
class TextBox;

// The program's only window: a banner, the input and output boxes in their
// frames, the Convert, Clear and Exit buttons and a credit line. What it does
// is the presenter's; the window draws it and hands it its events.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The digest of a text: each line break counts as CR LF and each
    // character as its GB18030-2022 bytes.
    [[nodiscard]] static QString DigestText(const QString& sMessage);

    // The control of the layout table's row for id.
    // cppcheck-suppress CastIntegerToAddressAtReturn ; the element is a QWidget*, not an integer
    [[nodiscard]] QWidget* Control(ControlId id) const { return m_controls[IndexOf(id)]; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // What the presenter asks of the controls, done with Qt (main_window.cpp).
    class View;

    void CreateControls();
    // Places every control at the density of the screen and the font, the
    // output box's font fitted to it; again whenever either changes.
    void LayOut();
    void ChainTabOrder();
    void ConnectButtons();

    std::array<QWidget*, kControlCount> m_controls{};
    TextBox* m_text1 = nullptr;
    QPlainTextEdit* m_text2 = nullptr;
    Announcer* m_announcer = nullptr;
    QFocusFrame* m_focusFrame = nullptr;
    int m_layoutDpi = 0;  // the density the controls are placed at
    std::unique_ptr<View> m_view;
    MainWindowPresenter m_presenter;
};

}  // namespace zentavo
