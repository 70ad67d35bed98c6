#pragma once
#include "master/cardwindow.h"

// "Cari Hesap Kartı": one account of CARI on the data module's Tbl_Cari_Kart, in Tr_Edit1.
class TFrm_Cari_Kart : public master::CardWindow {
    Q_OBJECT
public:
    explicit TFrm_Cari_Kart(master::CardMode mode, QWidget* parent = nullptr);
    ~TFrm_Cari_Kart() override;

    static QVariant prepare(master::CardMode mode, const QVariant& id = {});
    static int open(master::CardMode mode, const QVariant& id = {}, QWidget* parent = nullptr);
    // "Yeni Cari" of an editor: a new account's card; the key it saved, NULL when left unsaved.
    static QVariant create(QWidget* parent);

protected:
    void afterCommit() override;

private:
    bool m_openedGroups = false;
};
