#pragma once
#include "data/dataset.h"
#include <QDialog>
#include <QPointer>

class QPushButton;
class QToolButton;

namespace data {
class DataSet;
class DataSetModel;
} // namespace data

namespace ui {
class TreeList;
}

// The group trees of products and accounts: "Grup Ekle", "Grup Sil", "Kaydet", "İptal" on the
// data module's group dataset inside Tr_Tanim.
class TFrm_Grup : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Stok, Cari };
    explicit TFrm_Grup(Kind kind, QWidget* parent = nullptr);
    ~TFrm_Grup() override;

    Kind kind() const { return m_kind; }
    data::DataSet* dataSet() const { return m_ds; }
    ui::TreeList* tree() const { return m_tree; }

public slots:
    void Grup_EkleClick();
    void Grup_SilClick();
    void bt_kaydetClick();
    void bt_iptalClick();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void leave(int result);

    Kind m_kind;
    QPointer<data::DataSet> m_ds;
    data::DataSetModel* m_model = nullptr;
    ui::TreeList* m_tree = nullptr;
    bool m_opened = false;
    bool m_leaving = false;
};

namespace master {

// Told when a group tree has been committed, so the group filters of open lists re-read it.
class GroupTrees : public QObject {
    Q_OBJECT
public:
    static GroupTrees* instance();

signals:
    void saved(const QString& table); // "stok_grup" or "cari_grup"
};

} // namespace master

class TFrm_Stok_Grup : public TFrm_Grup {
    Q_OBJECT
public:
    explicit TFrm_Stok_Grup(QWidget* parent = nullptr) : TFrm_Grup(Kind::Stok, parent) {}
    static int open(QWidget* parent = nullptr);
};

class TFrm_Cari_Grup : public TFrm_Grup {
    Q_OBJECT
public:
    explicit TFrm_Cari_Grup(QWidget* parent = nullptr) : TFrm_Grup(Kind::Cari, parent) {}
    static int open(QWidget* parent = nullptr);
};
