/*
 * Starts new document and card rows. Each start appends a header row, fills in its codes, date,
 * time and counter numbers, and leaves the row open for editing. startDocument either takes the
 * module's own header and lines datasets for a table, found through headerDataSet and
 * linesDataSet, or takes a pair the caller supplies. startQuickSale works on the invoice datasets
 * with quick-sale values. Every document start calls appendHeader first and finish last, so the
 * select parameter follows the new key and the header ends posted and back in edit state.
 * dropStartedRow cancels any edit on a dataset and removes the row with a given key.
 */
#include "store/newdocument.h"
#include "store/startedrow.h"

#include "store/codes.h"
#include "store/datamodule.h"
#include "store/fisno.h"

#include "data/dataset.h"
#include "data/query.h"

#include <QDate>
#include <QTime>

#include <exception>

namespace store {

namespace {

// The current time with milliseconds dropped, so SAAT holds whole seconds: 14:05:09.734 becomes
// 14:05:09.
QTime nowToTheSecond()
{
    const QTime t = QTime::currentTime();
    return QTime(t.hour(), t.minute(), t.second());
}

// Opens the header empty and appends the new row; the select parameter then follows the new key,
// so a later refresh keeps the row.
QVariant appendHeader(data::DataSet* header)
{
    header->setParam(QStringLiteral("ID"), -1);
    header->open();
    header->append();
    // The key is read back only after append, so it is whatever append put into ID; it becomes
    // NewDocument::id or NewCard::id.
    const QVariant id = header->value(QStringLiteral("ID"));
    header->setParam(QStringLiteral("ID"), id);
    return id;
}

// Posting writes the header as filled so far, and edit reopens it so the caller gets the row in
// edit state. Lines are opened only when the table has them and they are not already open, so a
// caller's lines dataset that is already open is left as it is.
void finish(NewDocument& doc)
{
    doc.header->post();
    doc.header->edit();
    if (doc.lines && !doc.lines->isOpen())
        doc.lines->open();
}

} // namespace

// The trailing nullptr is reached only for a value outside the enum.
data::DataSet* headerDataSet(TFrm_DataModule& dm, DocumentTable table)
{
    switch (table) {
    case DocumentTable::StokFis: return dm.Tbl_Stok_Fis;
    case DocumentTable::CariFis: return dm.Tbl_Cari_Fis;
    case DocumentTable::KasaFis: return dm.Tbl_Kasa_Fis;
    case DocumentTable::Irsaliye: return dm.Tbl_Irsaliye;
    case DocumentTable::Fatura: return dm.Tbl_Fatura;
    case DocumentTable::Siparis: return dm.Tbl_Siparis;
    }
    return nullptr;
}

// Account and cash receipts give null, as does any value outside the enum.
data::DataSet* linesDataSet(TFrm_DataModule& dm, DocumentTable table)
{
    switch (table) {
    case DocumentTable::StokFis: return dm.Tbl_Stok_Fis_Satir;
    case DocumentTable::Irsaliye: return dm.Tbl_Irsaliye_Satir;
    case DocumentTable::Fatura: return dm.Tbl_Fatura_Satir;
    case DocumentTable::Siparis: return dm.Tbl_Siparis_Satir;
    case DocumentTable::CariFis:
    case DocumentTable::KasaFis: break;
    }
    return nullptr;
}

NewDocument startDocument(TFrm_DataModule& dm, DocumentKind kind)
{
    return startDocument(dm, kind, headerDataSet(dm, kind.table), linesDataSet(dm, kind.table));
}

NewDocument startDocument(TFrm_DataModule& dm, DocumentKind kind, data::DataSet* header, data::DataSet* lines)
{
    NewDocument doc;
    doc.table = kind.table;
    doc.tipi = kind.tipi;
    doc.header = header;
    doc.lines = lines;
    // header must be non-null here, because appendHeader dereferences it at once.
    doc.id = appendHeader(doc.header);
    data::DataSet* h = doc.header;

    h->setValue(QStringLiteral("TIPI"), kind.tipi);
    // Each table picks its own direction rule. Account receipts write BORC_ALACAK and all others
    // write GIRIS_CIKIS. A Yok result writes neither field.
    int direction = codes::GirisCikis::Yok;
    switch (kind.table) {
    case DocumentTable::StokFis: direction = codes::stokFisDirection(kind.tipi); break;
    case DocumentTable::KasaFis: direction = codes::kasaFisDirection(kind.tipi); break;
    case DocumentTable::CariFis: direction = codes::cariFisBorcAlacak(kind.tipi); break;
    default: direction = codes::direction(kind.tipi); break;
    }
    if (direction != codes::GirisCikis::Yok)
        h->setValue(kind.table == DocumentTable::CariFis ? QStringLiteral("BORC_ALACAK") : QStringLiteral("GIRIS_CIKIS"),
                    direction);
    h->setValue(QStringLiteral("TARIH"), QDate::currentDate());
    h->setValue(QStringLiteral("SAAT"), nowToTheSecond());

    // Only stock receipts whose kind lies from StokGiris to StokDevir inclusive get DEPO_ID.
    // openSettings runs first so that Tbl_Tanimlar can be read.
    if (kind.table == DocumentTable::StokFis && kind.tipi >= codes::StokFisTipi::StokGiris
        && kind.tipi <= codes::StokFisTipi::StokDevir) {
        dm.openSettings();
        h->setValue(QStringLiteral("DEPO_ID"), dm.Tbl_Tanimlar->value(QStringLiteral("DEPO_ID")));
    }

    // Only dispatch notes, invoices and orders are numbered, and only when evrakNoSayaci finds a
    // counter for the kind; otherwise numbered stays false and EVRAK_NO is left unset.
    if (kind.table == DocumentTable::Irsaliye || kind.table == DocumentTable::Fatura
        || kind.table == DocumentTable::Siparis) {
        if (const auto sayac = fisno::evrakNoSayaci(kind.tipi)) {
            doc.numbered = true;
            // On the module's own header the number comes from Fis_No. Otherwise the counter
            // column of the first settings row by id is read in the header's transaction and
            // handed to fisno::propose.
            doc.evrakNoSayaci = int(*sayac);
            // An editor with a transaction of its own takes its number at save, under the settings
            // row's lock; until then it shows the proposal without touching the settings row.
            doc.evrakNo = header == headerDataSet(dm, kind.table)
                              ? dm.Fis_No(int(*sayac))
                              : fisno::propose(data::Query::scalar(dm.IBDatabase, header->transaction(),
                                                                   QStringLiteral("select first 1 ") + fisno::column(*sayac)
                                                                       + QStringLiteral(" from tanimlar order by id")))
                                    .number;
            h->setValue(QStringLiteral("EVRAK_NO"), doc.evrakNo);
        }
    }
    finish(doc);
    return doc;
}

NewDocument startQuickSale(TFrm_DataModule& dm, bool iade, const QString& userFullName, QuickSaleStart from)
{
    NewDocument doc;
    doc.table = DocumentTable::Fatura;
    // Always on the module's invoice datasets. iade picks the return kind, and it picks Giris
    // instead of Cikis for GIRIS_CIKIS below.
    doc.tipi = iade ? codes::Tipi::HizliSatisIade : codes::Tipi::HizliSatis;
    doc.header = dm.Tbl_Fatura;
    doc.lines = dm.Tbl_Fatura_Satir;
    // Settings are opened before the append because CARI_ID below is read from Tbl_Tanimlar.
    dm.openSettings();
    doc.id = appendHeader(doc.header);
    data::DataSet* h = doc.header;

    h->setValue(QStringLiteral("GIRIS_CIKIS"), iade ? codes::GirisCikis::Giris : codes::GirisCikis::Cikis);
    h->setValue(QStringLiteral("ISLEM_YERI"), codes::IslemYeri::HizliSatis);
    h->setValue(QStringLiteral("TIPI"), doc.tipi);
    h->setValue(QStringLiteral("TARIH"), QDate::currentDate());
    h->setValue(QStringLiteral("CARI_ID"), dm.Tbl_Tanimlar->value(QStringLiteral("HIZLI_SATIS_CARI")));
    h->setValue(QStringLiteral("KULLANICI"), userFullName);
    h->setValue(QStringLiteral("SAAT"), nowToTheSecond());

    // numbered is set in every case because FIS_NO always comes from the quick-sale counter. Only
    // a Menu start also draws an invoice number, so a Login start leaves evrakNoSayaci empty and
    // evrakNo blank.
    doc.numbered = true;
    doc.fisNo = dm.Fis_No(int(fisno::Sayac::HizliSatis));
    h->setValue(QStringLiteral("FIS_NO"), doc.fisNo);
    if (from == QuickSaleStart::Menu) {
        doc.evrakNoSayaci = int(fisno::Sayac::Fatura);
        doc.evrakNo = dm.Fis_No(int(fisno::Sayac::Fatura));
        h->setValue(QStringLiteral("EVRAK_NO"), doc.evrakNo);
    }
    finish(doc);
    return doc;
}

// Any table other than Stok means the account card dataset. The row is posted at once with only
// its key, and unlike documents it is not put back into edit state.
NewCard startCard(TFrm_DataModule& dm, CardTable table)
{
    NewCard card;
    card.table = table;
    card.dataSet = table == CardTable::Stok ? dm.Tbl_Stok_Kart : dm.Tbl_Cari_Kart;
    card.id = appendHeader(card.dataSet);
    card.dataSet->post();
    return card;
}

// A pending edit is cancelled first. Then the row with key id is removed only if the dataset is
// open and locate finds it. A null dataset or a missing row does nothing, and a std::exception
// thrown here is dropped.
void dropStartedRow(data::DataSet* ds, const QVariant& id) noexcept
{
    if (!ds)
        return;
    try {
        if (ds->isEditing())
            ds->cancel();
        if (ds->isOpen() && ds->locate(QStringLiteral("ID"), id))
            ds->remove();
    } catch (const std::exception&) {
        // the window's own error is the one worth showing
    }
}

} // namespace store
