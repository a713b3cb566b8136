#include "window/qt/notice_box.h"

#include "window/layout.h"
#include "window/notices.h"
#include "window/qt/qt_text.h"

#include <QMessageBox>

namespace zentavo {

void ShowNotice(QWidget& parent, const Notice& notice)
{
    QMessageBox box(QMessageBox::Warning, FromUtf8(kWindowTitle), FromUtf8(notice.text), QMessageBox::Ok, &parent);
    box.setInformativeText(FromUtf8(notice.detail));
    box.exec();
}

}  // namespace zentavo
