#include "window/qt/too_long_notice.h"

#include "digest/message_packing.h"

#include <QMessageBox>

namespace zentavo {

void ShowTooLongNotice(QWidget& parent)
{
    QMessageBox notice(QMessageBox::Warning, QStringLiteral("Zentavo"),
                       QStringLiteral("文本太长，无法计算 MD5 摘要。"), QMessageBox::Ok, &parent);
    notice.setInformativeText(
        QStringLiteral("按 GB18030 编码后，文本最多可有 %1 个字节。").arg(MaxMessageBytes));
    notice.exec();
}

}  // namespace zentavo
