#include "RemarkFrm.h"
#include "HelpRules.h"

#include <QTextEdit>
#include <QVBoxLayout>

namespace modista {

namespace {
const char *const kWelcome = "{欢迎使用系统资料文档}";
const char *const kShared = "(全部文档文件为共享文件，所有用户都可以查看)";
} // namespace

QString helpRulesText()
{
    return QStringList{QString::fromUtf8(kWelcome),
                       QString::fromUtf8(kShared),
                       QStringLiteral("格式说明："),
                       QStringLiteral("小标题：为蓝色粗字体"),
                       QStringLiteral("用 [ ]  括住，如：[如何输入]"),
                       QStringLiteral("额外解释：为蓝色倾斜小字体"),
                       QStringLiteral("用 {  } 括住，如：{这是....}"),
                       QStringLiteral("提醒用词：为红色粗字体"),
                       QStringLiteral("共有3个：要点，注意事项，特别提示"),
                       QStringLiteral("文件加入："),
                       QStringLiteral("归档范围：公司公告。"),
                       QStringLiteral("允许用户自行加入标题和内容：如："),
                       QStringLiteral("G001 主料盘点 ，"),
                       QStringLiteral("然后，输入具体的内容并保存即可。"),
                       QStringLiteral("建议在Word中输入后复制过来更好。"),
                       QStringLiteral("界面帮助说明："),
                       QStringLiteral("归档范围由开发商内定，用户可以修改具体内容。")}
        .join(QLatin1Char('\n'));
}

QString helpDesignText()
{
    return QStringList{QString::fromUtf8(kWelcome),
                       QString::fromUtf8(kShared),
                       QStringLiteral("格式说明："),
                       QStringLiteral("小标题：为蓝色粗字体"),
                       QStringLiteral("用 [ ]  括住，如：[如何输入]"),
                       QStringLiteral("额外解释：为蓝色倾斜小字体"),
                       QStringLiteral("用 {  } 括住，如：{这是...} {这里需要注意...}"),
                       QStringLiteral("特别事项：为红色粗字体"),
                       QStringLiteral("共有3个：要点，注意事项，特别提示")}
        .join(QLatin1Char('\n'));
}

TRemarkForm::TRemarkForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RemarkForm"));
    setWindowTitle(QStringLiteral("格式说明"));
    setFixedSize(547, 401);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("RichEdit1"));
    m_text->setAccessibleName(windowTitle());
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(15);
    m_text->setFont(f);
    m_text->setPlainText(helpRulesText());
    help::applyMarks(m_text->document());
    layout->addWidget(m_text);
}

} // namespace modista
