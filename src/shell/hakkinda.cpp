#include "shell/hakkinda.h"

#include "shell/maker.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFRMHAKKINDA::TFRMHAKKINDA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFRMHAKKINDA"));
    setWindowTitle(QStringLiteral("Hakkında"));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lst_hakkinda"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("ZELKA Yazılım Hakkında"), QString()});
    m_list->header()->setFirstSectionMovable(false);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With no focus on the list, the default Kapat button keeps the keyboard, so Enter closes the
    // window.
    m_list->setFocusPolicy(Qt::NoFocus);
    using namespace shell::maker;
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Ürün Adı"), productName()},     {QStringLiteral("Ürün Sürümü"), version()},
        {QStringLiteral("Telif Hakkı"), copyright()},    {QStringLiteral("E-Mail"), mailAddress()},
        {QStringLiteral("Web Adresi"), webAddress()},    {QStringLiteral("Gsm No"), gsm()},
        {QStringLiteral("Telefon"), phone()},
    };
    // Each pair becomes a top-level item, and root decoration is off because nothing nests.
    for (const auto& [caption, value] : rows)
        new QTreeWidgetItem(m_list, {caption, value});
    // The caption column is sized to its widest caption before the value column is stretched to
    // fill the rest.
    m_list->resizeColumnToContents(0);
    m_list->header()->setStretchLastSection(true);

    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("bt_kapat"));
    kapat->setDefault(true);
    connect(kapat, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(460, 260);
    setFixedSize(size());
}
