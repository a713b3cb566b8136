#include "window/qt/notice_box.h"

#include "window/main_window_view.h"
#include "window/qt/qt_text.h"

#include <QMessageBox>

namespace zentavo {

void ShowNoticeBox(QWidget& parent, const NoticeBox& box)
{
    QMessageBox shown(QMessageBox::Warning, FromUtf8(box.title), FromUtf8(box.headline), QMessageBox::Ok, &parent);
    shown.setInformativeText(FromUtf8(box.detail));
    shown.exec();
}

}  // namespace zentavo
