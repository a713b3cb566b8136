#include "window/qt/notice_box.h"

#include "window/layout.h"

#include <QMessageBox>
#include <QString>

namespace zentavo {
namespace {

[[nodiscard]] QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void ShowNotice(QWidget& parent, const Notice& notice)
{
    QMessageBox box(QMessageBox::Warning, FromUtf8(kWindowTitle), FromUtf8(notice.text), QMessageBox::Ok, &parent);
    box.setInformativeText(FromUtf8(notice.detail));
    box.exec();
}

}  // namespace zentavo
