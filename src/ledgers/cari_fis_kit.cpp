/*
 * Holds the receipt logic shared by the account and cash receipt windows. It lists the kinds of
 * each, checks a header before saving, copies a receipt, sums an account's totals, and feeds the
 * printed forms. The kind lists are built once from the captions in store/codes. The check
 * functions return a Refusal, which refusalText and refusalField turn into the message and the
 * field to point at. Receipt wraps a documents::Document: it refuses to save while check() fails
 * and can start a copy of a stored record. The account totals and the reports read in the
 * document's own transaction.
 */
#include "ledgers/cari_fis_kit.h"

#include "data/dataset.h"
#include "data/query.h"
#include "reports/datasetsource.h"
#include "store/amountwords.h"
#include "store/codes.h"
#include "store/datamodule.h"

namespace ledgers {

using store::DocumentTable;

namespace {

// An account's totals, the receipt being edited included when read in its transaction.
QString totalsSql()
{
    // The balance is the sum of borc minus alacak. For example, rows of 100/0 and 0/30 give borc
    // 100, alacak 30 and bakiye 70. coalesce makes an account with no rows read 0, 0 and 0.
    return QStringLiteral("select coalesce(sum(alacak), 0) as alacak, coalesce(sum(borc), 0) as borc, "
                          "coalesce(sum(borc - alacak), 0) as bakiye from cari_hareket where cari_id = :P1");
}

// Captions come from the one kind table (store/codes): the list's names, without the menu
// command's trailing blank of "Devir Alacak ".
using KindRow = std::pair<int, const char*>; // TIPI, objectName of the menu action
// For each row, the menu caption comes from menu and the shown caption from shown, both called
// with that row's TIPI.
QList<ReceiptKind> kindsOf(std::initializer_list<KindRow> rows, QString (*menu)(int), QString (*shown)(int))
{
    QList<ReceiptKind> out;
    for (const auto& [tipi, name] : rows)
        out.append({tipi, name, menu(tipi), shown(tipi)});
    return out;
}

} // namespace

const QList<ReceiptKind>& accountReceiptKinds()
{
    using namespace codes::CariFisTipi;
    // The list is a static local, so it is built on the first call and shared after that.
    static const QList<ReceiptKind> kinds =
        kindsOf({{BorcDekontu, "mi_borc_dekontu"}, {AlacakDekontu, "mi_alacak_dekontu"}, {Tahsilat, "mi_tahsilat"},
                 {Odeme, "mi_odeme"}, {AcilisBorc, "mi_acilis_borc"}, {AcilisAlacak, "mi_acilis_alacak"},
                 {DevirBorc, "mi_devir_borc"}, {DevirAlacak, "mi_devir_alacak"}, {CariVirman, "mi_cari_virman"}},
                codes::cariHareketCaption, codes::cariFisCaption);
    return kinds;
}

const QList<ReceiptKind>& cashReceiptKinds()
{
    using namespace codes::KasaFisTipi;
    static const QList<ReceiptKind> kinds =
        kindsOf({{CaridenTahsilat, "mi_cariden_tahsilat"}, {CariyeOdeme, "mi_cariye_odeme"}, {DigerTahsilat, "mi_diger_tahsilat"},
                 {DigerOdeme, "mi_diger_odeme"}, {DevirGelir, "mi_devir_gelir"}, {DevirGider, "mi_devir_gider"},
                 {AcilisGelir, "mi_acilis_gelir"}, {AcilisGider, "mi_acilis_gider"}, {KasaVirman, "mi_kasa_virman"}},
                codes::kasaFisMenuCaption, codes::kasaFisCaption);
    return kinds;
}

const QList<ReceiptKind>& receiptKinds(DocumentTable table)
{
    // Any table other than KasaFis gets the account receipt kinds.
    return table == DocumentTable::KasaFis ? cashReceiptKinds() : accountReceiptKinds();
}

QString kindName(DocumentTable table, int tipi)
{
    for (const ReceiptKind& k : receiptKinds(table))
        if (k.tipi == tipi)
            return k.menu;
    // A TIPI that is not in the table's kinds gives an empty name.
    return {};
}

bool isAccountTransfer(int tipi) { return tipi == codes::CariFisTipi::CariVirman; }
bool isCashTransfer(int tipi) { return tipi == codes::KasaFisTipi::KasaVirman; }
bool cashKindNamesAccount(int tipi)
{
    return tipi == codes::KasaFisTipi::CaridenTahsilat || tipi == codes::KasaFisTipi::CariyeOdeme;
}

bool hasKey(const QVariant& v)
{
    // A key counts only when it is valid, not null and above zero. Zero, negative values and text
    // that toLongLong reads as 0 all fail.
    return v.isValid() && !v.isNull() && v.toLongLong() > 0;
}

// Keys are compared as integers, so 5 and "5" are the same key.
static bool sameKey(const QVariant& a, const QVariant& b) { return a.toLongLong() == b.toLongLong(); }

Refusal checkAccountReceipt(int tipi, const QVariant& cari, const QVariant& virmanCari)
{
    // For a transfer, the credited account is checked first, then the debited one, then whether
    // they are the same. With both empty, the result is NoCreditAccount.
    if (isAccountTransfer(tipi)) {
        if (!hasKey(virmanCari))
            return Refusal::NoCreditAccount;
        if (!hasKey(cari))
            return Refusal::NoAccount;
        return sameKey(cari, virmanCari) ? Refusal::SameAccount : Refusal::None;
    }
    return hasKey(cari) ? Refusal::None : Refusal::NoAccount;
}

Refusal checkCashReceipt(int tipi, const QVariant& kasa, const QVariant& virmanKasa, const QVariant& cari)
{
    if (isCashTransfer(tipi)) {
        if (!hasKey(virmanKasa))
            return Refusal::NoCreditBox;
        if (!hasKey(kasa))
            return Refusal::NoCashBox;
        return sameKey(kasa, virmanKasa) ? Refusal::SameCashBox : Refusal::None;
    }
    // Every cash receipt that is not a transfer needs a cash box. Only collections from and
    // payments to an account also need an account.
    if (!hasKey(kasa))
        return Refusal::NoCashBox;
    if (cashKindNamesAccount(tipi) && !hasKey(cari))
        return Refusal::NoAccount;
    return Refusal::None;
}

QString refusalText(Refusal refusal)
{
    // The two missing-account cases share one message, and so do the two missing-box cases.
    // refusalField tells them apart.
    switch (refusal) {
    case Refusal::None: return {};
    case Refusal::NoAccount:
    case Refusal::NoCreditAccount: return QStringLiteral("Cari Hesap Seçiniz !");
    case Refusal::SameAccount: return QStringLiteral("Borçlu ve Alacaklı Hesap Aynı Olamaz !");
    case Refusal::NoCashBox:
    case Refusal::NoCreditBox: return QStringLiteral("Kasa Seçiniz !");
    case Refusal::SameCashBox: return QStringLiteral("Borçlu ve Alacaklı Kasa Aynı Olamaz !");
    }
    // This is reached only by a value outside the enumeration.
    return {};
}

QString refusalField(Refusal refusal)
{
    // This is the header field to point the user at. None has no field.
    switch (refusal) {
    case Refusal::NoAccount: return QStringLiteral("CARI_ID");
    case Refusal::NoCreditAccount:
    case Refusal::SameAccount: return QStringLiteral("VIRMAN_CARI_ID");
    case Refusal::NoCashBox: return QStringLiteral("KASA_ID");
    case Refusal::NoCreditBox:
    case Refusal::SameCashBox: return QStringLiteral("VIRMAN_KASA_ID");
    case Refusal::None: break;
    }
    return {};
}

Receipt::Receipt(TFrm_DataModule* dm, DocumentTable table, QObject* parent)
    : m_doc(new documents::Document(dm, table, parent))
{
}

Refusal Receipt::check() const
{
    const int tipi = m_doc->tipi();
    // The table decides which check applies. Cash receipts are checked on their cash boxes and
    // account, and every other table on its accounts.
    if (m_doc->table() == DocumentTable::KasaFis)
        return checkCashReceipt(tipi, m_doc->headerValue(QStringLiteral("KASA_ID")),
                                m_doc->headerValue(QStringLiteral("VIRMAN_KASA_ID")), m_doc->headerValue(QStringLiteral("CARI_ID")));
    return checkAccountReceipt(tipi, m_doc->headerValue(QStringLiteral("CARI_ID")),
                               m_doc->headerValue(QStringLiteral("VIRMAN_CARI_ID")));
}

void Receipt::save()
{
    // What the header dataset holds is what was written: every edit is posted at once.
    const Refusal r = check();
    if (r != Refusal::None)
        throw ReceiptRefused(r);
    // A refusal throws before the document is saved.
    m_doc->save();
}

void Receipt::startCopy(const QVariant& id)
{
    TFrm_DataModule* dm = m_doc->dataModule();
    const QString table = m_doc->layout().headerTable;
    // The source is read in the document's transaction, so it sees what that transaction sees.
    data::DataSet source(dm->IBDatabase, m_doc->transaction());
    source.setSelectSql(QStringLiteral("select * from %1 where id = :ID").arg(table));
    source.setReadOnly(true);
    source.setParam(QStringLiteral("ID"), id);
    source.open();
    if (source.isEmpty())
        throw std::runtime_error("Kayıt bulunamadı !");
    QVariantMap values;
    // Every field except ID is copied, so the copy is saved as a new record.
    for (const QString& f : source.fieldNames())
        if (f != QLatin1String("ID"))
            values.insert(f, source.value(f));
    source.close();
    // The new document is started with the source's TIPI, and then it takes all of the source's
    // other fields.
    m_doc->start(values.value(QStringLiteral("TIPI")).toInt());
    m_doc->setHeaderValues(values);
}

AccountTotals accountTotals(const documents::Document& doc, const QVariant& cariId)
{
    // Without an account key, or while the document is not open, the result is empty totals and no
    // query is run.
    if (!hasKey(cariId) || !doc.isOpen())
        return {};
    TFrm_DataModule* dm = doc.dataModule();
    data::DataSet q(dm->IBDatabase, doc.transaction());
    q.setSelectSql(totalsSql());
    q.setReadOnly(true);
    q.setParam(QStringLiteral("P1"), cariId);
    q.open();
    // The query's columns are read by their upper-case names.
    AccountTotals t{q.value(QStringLiteral("BORC")), q.value(QStringLiteral("ALACAK")), q.value(QStringLiteral("BAKIYE"))};
    q.close();
    return t;
}

} // namespace ledgers

namespace ledgers {

// Picks the print template for each kind. Among cash receipts, only collections from and payments
// to an account have one. Any other kind gets an empty name.
QString receiptTemplate(DocumentTable table, int tipi)
{
    if (table == DocumentTable::KasaFis) {
        if (tipi == codes::KasaFisTipi::CaridenTahsilat)
            return QStringLiteral("kasa_tahsilat.fr3");
        if (tipi == codes::KasaFisTipi::CariyeOdeme)
            return QStringLiteral("kasa_tediye.fr3");
        return {};
    }
    using namespace codes::CariFisTipi;
    switch (tipi) {
    case Tahsilat: return QStringLiteral("tahsilat.fr3");
    case Odeme: return QStringLiteral("tediye.fr3");
    case BorcDekontu:
    case AcilisBorc:
    case DevirBorc: return QStringLiteral("borc_dekont.fr3");
    case AlacakDekontu:
    case AcilisAlacak:
    case DevirAlacak: return QStringLiteral("alacak_dekont.fr3");
    case CariVirman: return QStringLiteral("cari_virman.fr3");
    }
    return {};
}

TFrm_DataModule_Rapor::Bindings receiptSources(const documents::Document& doc, TFrm_DataModule_Rapor* rp)
{
    TFrm_DataModule* dm = doc.dataModule();
    const bool cash = doc.table() == DocumentTable::KasaFis;
    // R1 is the receipt's own row with the names joined in: the account and cash boxes for a cash
    // receipt, the debited and credited accounts for an account receipt.
    data::Query r1(dm->IBDatabase, doc.transaction(),
                   cash ? QStringLiteral("select f.*, c.kodu, c.unvani, k.kasa, v.kasa as virman_kasa, t.islem_turu as islem_turu_adi "
                                         "from kasa_fis f left join cari c on c.id = f.cari_id "
                                         "left join kasa k on k.id = f.kasa_id left join kasa v on v.id = f.virman_kasa_id "
                                         "left join kasa_islem_turu t on t.id = f.islem_turu where f.id = :ID")
                        : QStringLiteral("select f.*, c.kodu, c.unvani, v.kodu as virman_kodu, v.unvani as virman_unvani "
                                         "from cari_fis f left join cari c on c.id = f.cari_id "
                                         "left join cari v on v.id = f.virman_cari_id where f.id = :ID"));
    r1.setParam(QStringLiteral("ID"), doc.id());
    TFrm_DataModule_Rapor::Bindings b{rp->company(), {QStringLiteral("R1"), reports::querySource(r1)}};
    // Only account receipts get R5, which holds the totals of the account in CARI_ID.
    if (!cash) {
        data::Query r5(dm->IBDatabase, doc.transaction(),
                       totalsSql());
        r5.setParam(QStringLiteral("P1"), doc.headerValue(QStringLiteral("CARI_ID")));
        b.append({QStringLiteral("R5"), reports::querySource(r5)});
    }
    return b;
}

QVariantMap receiptVariables(const documents::Document& doc)
{
    // The variable names are built from the stem. For an account receipt they are Belge_Yazi,
    // Belge_Yazi_DVZ and Belge_Yazi_Doviz, each holding TUTAR in words.
    const QString stem = doc.table() == DocumentTable::KasaFis ? QStringLiteral("Kasa_Yazi") : QStringLiteral("Belge_Yazi");
    const double tutar = doc.headerValue(QStringLiteral("TUTAR")).toDouble();
    return {{stem, amountwords::yazi(tutar)},
            {stem + QStringLiteral("_DVZ"), amountwords::yaziDvz(tutar)},
            {stem + QStringLiteral("_Doviz"), amountwords::yaziDoviz(tutar)}};
}

} // namespace ledgers
