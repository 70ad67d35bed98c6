/*
 * Builds the company connection, its four transactions and the named datasets the windows bind to,
 * and publishes itself as the process-wide instance through a file-level pointer. The constructor
 * creates every dataset through make, which also files it under its upper-cased name for dataSet.
 * Line datasets are tied to their document header with setMaster, so they follow the current
 * header. openCompany reconnects and upgrades the schema. Document numbers take two steps: Fis_No
 * proposes a number from the settings row and keeps it per kind, and writeBackFisNo later locks
 * that row, stores the pending number and commits.
 */
#include "datamodule.h"

#include "fisno.h"
#include "numberformat.h"
#include "prices.h"
#include "schemaupgrade.h"

#include "data/dberror.h"

namespace {
// Set by the constructor and cleared by the destructor only while it still points at that object,
// so the module built last wins and instance() returns null once it is gone.
TFrm_DataModule* g_dm = nullptr;

// Stock-card columns appended to each document-line query; every name carries the "s." prefix, so
// the joining query must alias the stock table as s. Stock notes come back as STOK_NOTLAR, keeping
// them apart from a NOTLAR column the line table may have.
const char* kStokCols = "s.stok_kodu, s.barkod, s.birim, s.ozelkod1, s.ozelkod2, s.ozelkod3, s.notlar as stok_notlar, "
                        "s.marka, s.model, s.uretici, s.uretici_kodu, s.stok_tipi, s.alis_fiyat, s.satis_fiyat, "
                        "s.hizli_satis_fiyat, s.fiyat_1, s.fiyat_2, s.fiyat_3, s.stok_adi";
} // namespace

// Returns the module constructed last, or null after its destruction.
TFrm_DataModule* TFrm_DataModule::instance() { return g_dm; }

// Each dataset runs on the company database under the given transaction and is parented to the
// module, which owns it. An empty table leaves the dataset with no update target, as for the VAT
// totals. An empty generator leaves no key sequence set.
data::DataSet* TFrm_DataModule::make(const char* name, data::Transaction* tr, const QString& select, const QString& table,
                                     const QString& generator, bool readOnly)
{
    auto* ds = new data::DataSet(IBDatabase, tr, this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSelectSql(select);
    // STOK_GRUP and CARI_GRUP are keyed on PR_ID; every other table is keyed on ID.
    if (!table.isEmpty())
        ds->setTable(table, table == QLatin1String("STOK_GRUP") || table == QLatin1String("CARI_GRUP") ? QStringLiteral("PR_ID")
                                                                                                       : QStringLiteral("ID"));
    if (!generator.isEmpty())
        ds->setGenerator(generator);
    ds->setReadOnly(readOnly);
    // dataSet upper-cases its argument as well, so lookups ignore case. A second dataset with the
    // same name would replace the first in the map.
    m_byName.insert(QString::fromLatin1(name).toUpper(), ds);
    return ds;
}

TFrm_DataModule::TFrm_DataModule(QObject* parent) : QObject(parent)
{
    // Registered before anything else is created, so instance() already returns this module while
    // its members are being built.
    g_dm = this;
    IBDatabase = new data::Database(this);
    Tr_Edit = new data::Transaction(IBDatabase, this);
    Tr_Edit1 = new data::Transaction(IBDatabase, this);
    Tr_Tanim = new data::Transaction(IBDatabase, this);
    Tr_List = new data::Transaction(IBDatabase, this);
    Tr_Edit->setObjectName(QStringLiteral("Tr_Edit"));
    Tr_Edit1->setObjectName(QStringLiteral("Tr_Edit1"));
    Tr_Tanim->setObjectName(QStringLiteral("Tr_Tanim"));
    Tr_List->setObjectName(QStringLiteral("Tr_List"));
    // Lists stay open for hours; read-only they never hold back garbage collection. The others
    // are released whenever they have only read.
    Tr_List->setReadOnly(true);
    IBDatabase->setIdleReleaseInterval(3000);

    para_ondalik_format = store::NumberFormat::money();
    miktar_ondalik_format = store::NumberFormat::quantity();

    // Converted once, then concatenated into the five stock-joined line queries below.
    const QString stokCols = QString::fromLatin1(kStokCols);

    // Settings, cards and master data.
    Tbl_Tanimlar = make("Tbl_Tanimlar", Tr_Edit1, "select * from tanimlar", "TANIMLAR", "GEN_TANIMLAR_ID");
    Tbl_Stok_Kart = make("Tbl_Stok_Kart", Tr_Edit1, "select * from stok where id = :ID", "STOK", "GEN_STOK_ID");
    // A read-only barcode lookup that returns only the id, barcode and name of matching stock
    // rows.
    Tbl_StokKontrol = make("Tbl_StokKontrol", Tr_Edit1, "select id, barkod, stok_adi from stok where barkod = :BARKOD", "STOK",
                           {}, true);
    // Lists stock rows with KISAYOL '1'. With STOK_GRUP_ID set to 5, it returns only group 5's
    // items. With the parameter null, the second condition is true for every row, so items of all
    // groups are listed.
    Tbl_StokTus = make("Tbl_StokTus", Tr_Edit1,
                       "select * from stok where kisayol = '1' and (stok_grup_id = :STOK_GRUP_ID or :STOK_GRUP_ID is null) "
                       "order by stok_adi",
                       "STOK");
    Tbl_Cari_Kart = make("Tbl_Cari_Kart", Tr_Edit1, "select * from cari where id = :ID", "CARI", "GEN_CARI_ID");
    // The left join keeps accounts that have no group; their PR_NAME comes back null.
    Tbl_Cari_Liste = make("Tbl_Cari_Liste", Tr_List,
                          "select cari.*, cari_grup.pr_name from cari left join cari_grup on cari_grup.pr_id = cari.cari_grup_id "
                          "order by cari.unvani",
                          "CARI", {}, true);
    Tbl_Cari_Lkp = make("Tbl_Cari_Lkp", Tr_List, "select id, kodu, unvani, sehir from cari order by unvani", "CARI", {}, true);
    // Unlike the other definition tables, this one is ordered by PR_ID, the key make chose for it.
    Tbl_Stok_Grup = make("Tbl_Stok_Grup", Tr_Tanim, "select * from stok_grup ORDER BY PR_ID", "STOK_GRUP", "GEN_STOK_GRUP_ID");
    Tbl_Cari_Grup = make("Tbl_Cari_Grup", Tr_Tanim, "select * from cari_grup", "CARI_GRUP", "GEN_CARI_GRUP_ID");
    Tbl_Birim = make("Tbl_Birim", Tr_Tanim, "select * from birim order by id", "BIRIM", "GEN_BIRIM_ID");
    Tbl_Marka = make("Tbl_Marka", Tr_Tanim, "select * from marka order by id", "MARKA", "GEN_MARKA_ID");
    Tbl_Raf = make("Tbl_Raf", Tr_Tanim, "select * from raf order by id", "RAF", "GEN_RAF_ID");
    Tbl_Uretici = make("Tbl_Uretici", Tr_Tanim, "select * from uretici order by id", "URETICI", "GEN_URETICI_ID");
    Tbl_Stok_Tipi = make("Tbl_Stok_Tipi", Tr_Tanim, "select * from stok_tipi order by id", "STOK_TIPI", "GEN_STOK_TIPI_ID");
    Tbl_Depo_Tipi = make("Tbl_Depo_Tipi", Tr_Tanim, "select * from depo_tipi order by id", "DEPO_TIPI", "GEN_DEPO_TIPI_ID");
    Tbl_Depo = make("Tbl_Depo", Tr_Tanim, "select * from depo order by id", "DEPO", "GEN_DEPO_ID");
    Tbl_Kasa_Islem_Turu = make("Tbl_Kasa_Islem_Turu", Tr_Tanim, "select * from kasa_islem_turu order by id", "KASA_ISLEM_TURU",
                               "GEN_KASA_ISLEM_TURU_ID");
    Tbl_Depo_Lkp = make("Tbl_Depo_Lkp", Tr_List, "select id, depo_kodu, depo_adi from depo order by depo_adi", "DEPO", {}, true);
    // The till tables run on Tr_Edit, while the other look-ups run on Tr_List.
    Tbl_Kasa = make("Tbl_Kasa", Tr_Edit, "select * from kasa order by id", "KASA", "GEN_KASA_ID");
    Tbl_Kasa_Lkp = make("Tbl_Kasa_Lkp", Tr_Edit, "select id, kasa from kasa order by kasa", "KASA", {}, true);
    Tbl_Ozel_Barkod = make("Tbl_Ozel_Barkod", Tr_Edit1, "select * from ozel_barkod order by id", "OZEL_BARKOD", "GEN_OZEL_BARKOD_ID");
    Tbl_Kur = make("Tbl_Kur", Tr_Edit1, "select * from kur order by id", "KUR", "GEN_KUR_ID");
    Tbl_Sablon = make("Tbl_Sablon", Tr_Edit1, "select * from sablon order by id", "SABLON", "GEN_SABLON_ID");
    // The label queue as the label window binds it, price columns included (store/prices.h).
    Tbl_Barkod = make("Tbl_Barkod", Tr_Edit1, store::prices::labelQueueSql(), "BARKOD", "GEN_BARKOD_ID");

    // Documents: headers, their lines following the current header.
    Tbl_Fatura = make("Tbl_Fatura", Tr_Edit,
                      "select fatura.*, cari.unvani as cari_unvani, cari.sehir, cari.telefon_1, cari.telefon_2 from fatura "
                      "left join cari on cari.id = fatura.cari_id where fatura.id = :ID",
                      "FATURA", "GEN_FATURA_ID");
    // The left join keeps a line whose stock row is missing, with null stock columns. Ordering by
    // the line id keeps entry order.
    Tbl_Fatura_Satir = make("Tbl_Fatura_Satir", Tr_Edit,
                            "select fs.*, " + stokCols + " from fatura_satir fs left join stok s on s.id = fs.stok_id "
                            "where fs.fatura_id = :FATURA_ID order by fs.id",
                            "FATURA_SATIR", "GEN_FATURA_SATIR_ID");
    // The line's FATURA_ID parameter takes the header's ID, so the lines re-read whenever the
    // header moves.
    Tbl_Fatura_Satir->setMaster(Tbl_Fatura, {{"FATURA_ID", "ID"}});
    // One row per VAT rate. Lines with MATRAH 100 and 50 at rate 18 and 30 at rate 8 give two
    // rows, 150 at 18 and 30 at 8. With no table it has no update target.
    Tbl_Kdv_Toplam = make("Tbl_Kdv_Toplam", Tr_Edit,
                          "select SUM(MATRAH)as matrah,kdv_orani,SUM(KDV_TUTARI)as kdvtutar FROM fatura_satir "
                          "where fatura_id = :FATURA_ID group by kdv_orani",
                          {}, {}, true);
    Tbl_Kdv_Toplam->setMaster(Tbl_Fatura, {{"FATURA_ID", "ID"}});
    // The delivery notes already linked to the current invoice, read only and following the
    // header.
    Tbl_Bagli_Irsaliyeler = make("Tbl_Bagli_Irsaliyeler", Tr_Edit,
                                 "select * from irsaliye where fatura_id = :FATURA_ID order by id", "IRSALIYE", {}, true);
    Tbl_Bagli_Irsaliyeler->setMaster(Tbl_Fatura, {{"FATURA_ID", "ID"}});
    Tbl_KapaliFatura = make("Tbl_KapaliFatura", Tr_Edit, "select * from kapali_fatura where fatura_id = :FATURA_ID order by id",
                            "KAPALI_FATURA", "GEN_KAPALI_FATURA_ID");
    Tbl_KapaliFatura->setMaster(Tbl_Fatura, {{"FATURA_ID", "ID"}});

    Tbl_Irsaliye = make("Tbl_Irsaliye", Tr_Edit,
                        "select irsaliye.*, cari.unvani as cari_unvani, cari.sehir, cari.telefon_1, cari.telefon_2 from irsaliye "
                        "left join cari on cari.id = irsaliye.cari_id where irsaliye.id = :ID",
                        "IRSALIYE", "GEN_IRSALIYE_ID");
    Tbl_Irsaliye_Satir = make("Tbl_Irsaliye_Satir", Tr_Edit,
                              "select isat.*, " + stokCols + " from irsaliye_satir isat left join stok s on s.id = isat.stok_id "
                              "where isat.irsaliye_id = :IRSALIYE_ID order by isat.id",
                              "IRSALIYE_SATIR", "GEN_IRSALIYE_SATIR_ID");
    Tbl_Irsaliye_Satir->setMaster(Tbl_Irsaliye, {{"IRSALIYE_ID", "ID"}});
    // The delivery notes of one account with a fixed FATURA_IRSALIYE value. No master is set, so
    // the account id has to be supplied as the CARI_ID parameter.
    Tbl_Irsaliye_Aktar = make("Tbl_Irsaliye_Aktar", Tr_Edit,
                              "select * from irsaliye where cari_id = :CARI_ID and fatura_irsaliye = 'I' order by id",
                              "IRSALIYE");
    // Read-only lines of whichever Tbl_Irsaliye_Aktar row is current, with the same stock columns
    // as the editable lines.
    Tbl_Irsaliye_Aktar_Satir = make("Tbl_Irsaliye_Aktar_Satir", Tr_Edit,
                                    "select isat.*, " + stokCols + " from irsaliye_satir isat left join stok s on s.id = isat.stok_id "
                                    "where isat.irsaliye_id = :IRSALIYE_ID order by isat.id",
                                    "IRSALIYE_SATIR", {}, true);
    Tbl_Irsaliye_Aktar_Satir->setMaster(Tbl_Irsaliye_Aktar, {{"IRSALIYE_ID", "ID"}});

    Tbl_Siparis = make("Tbl_Siparis", Tr_Edit,
                       "select siparis.*, cari.unvani as cari_unvani, cari.sehir, cari.telefon_1, cari.telefon_2 from siparis "
                       "left join cari on cari.id = siparis.cari_id where siparis.id = :ID",
                       "SIPARIS", "GEN_SIPARIS_ID");
    Tbl_Siparis_Satir = make("Tbl_Siparis_Satir", Tr_Edit,
                             "select ss.*, " + stokCols + " from siparis_satir ss left join stok s on s.id = ss.stok_id "
                             "where ss.siparis_id = :SIPARIS_ID order by ss.id",
                             "SIPARIS_SATIR", "GEN_SIPARIS_SATIR_ID");
    Tbl_Siparis_Satir->setMaster(Tbl_Siparis, {{"SIPARIS_ID", "ID"}});
    Tbl_Kdv_Siparis = make("Tbl_Kdv_Siparis", Tr_Edit,
                           "select SUM(MATRAH)as matrah,kdv_orani,SUM(KDV_TUTARI)as kdvtutar FROM siparis_satir "
                           "where siparis_id = :SIPARIS_ID group by kdv_orani",
                           {}, {}, true);
    Tbl_Kdv_Siparis->setMaster(Tbl_Siparis, {{"SIPARIS_ID", "ID"}});
    // Order lines of one account across all its orders, selected by CARI_ID rather than by a
    // header, and carrying only four stock columns.
    Tbl_Siparis_Aktar = make("Tbl_Siparis_Aktar", Tr_Edit,
                             "select ss.*, s.stok_kodu, s.barkod, s.birim, s.stok_adi from siparis_satir ss "
                             "left join stok s on s.id = ss.stok_id where ss.cari_id = :CARI_ID order by ss.id",
                             "SIPARIS_SATIR");

    // The account name is selected twice, as UNVANI and as CARI_UNVANI, so bindings that use
    // either name find it.
    Tbl_Stok_Fis = make("Tbl_Stok_Fis", Tr_Edit,
                        "select stok_fis.*, cari.unvani, cari.unvani as cari_unvani, cari.sehir, cari.telefon_1, cari.telefon_2, "
                        "depo.depo_adi from stok_fis left join cari on cari.id = stok_fis.cari_id "
                        "left join depo on depo.id = stok_fis.depo_id where stok_fis.id = :ID",
                        "STOK_FIS", "GEN_STOK_FIS_ID");
    Tbl_Stok_Fis_Satir = make("Tbl_Stok_Fis_Satir", Tr_Edit,
                              "select sfs.*, " + stokCols + " from stok_fis_satir sfs left join stok s on s.id = sfs.stok_id "
                              "where sfs.fis_id = :FIS_ID order by sfs.id",
                              "STOK_FIS_SATIR", "GEN_STOK_FIS_SATIR_ID");
    Tbl_Stok_Fis_Satir->setMaster(Tbl_Stok_Fis, {{"FIS_ID", "ID"}});
    Tbl_Cari_Fis = make("Tbl_Cari_Fis", Tr_Edit,
                        "select cari_fis.*, cari.unvani from cari_fis left join cari on cari.id = cari_fis.cari_id "
                        "where cari_fis.id = :ID",
                        "CARI_FIS", "GEN_CARI_FIS_ID");
    // Cash receipts use Tr_Edit1, the settings transaction, rather than Tr_Edit like the other
    // receipts.
    Tbl_Kasa_Fis = make("Tbl_Kasa_Fis", Tr_Edit1,
                        "select kasa_fis.*, cari.unvani from kasa_fis left join cari on cari.id = kasa_fis.cari_id "
                        "where kasa_fis.id = :ID",
                        "KASA_FIS", "GEN_KASA_FIS_ID");
    // No parameter is used, so every held sale is loaded at once; Tbl_Beklet_Stok follows
    // whichever one is current.
    Tbl_Beklet = make("Tbl_Beklet", Tr_Edit1,
                      "select beklet.*, cari.unvani from beklet left join cari on cari.id = beklet.cari_id order by beklet.id",
                      "BEKLET", "GEN_BEKLET_ID");
    Tbl_Beklet_Stok = make("Tbl_Beklet_Stok", Tr_Edit1,
                           "select bs.*, stok.stok_adi from beklet_stok bs left join stok on stok.id = bs.stok_id "
                           "where bs.beklet_id = :BEKLET_ID order by bs.id",
                           "BEKLET_STOK", "GEN_BEKLET_STOK_ID");
    Tbl_Beklet_Stok->setMaster(Tbl_Beklet, {{"BEKLET_ID", "ID"}});
    // Ordered by date and then id, so movements on the same date keep their entry order.
    Tbl_Kasa_Hareket = make("Tbl_Kasa_Hareket", Tr_List, "select * from kasa_hareket order by tarih, id", "KASA_HAREKET", {}, true);

    // Balance and report queries: the windows set their statements before opening.
    Tbl_Bakiye = make("Tbl_Bakiye", Tr_Edit, "select 0 as bakiye from rdb$database", {}, {}, true);
    Tbl_RBakiye = make("Tbl_RBakiye", Tr_List, "select 0 as bakiye from rdb$database", {}, {}, true);
    Tbl_Cari_Vade = make("Tbl_Cari_Vade", Tr_List, "select 0 as bakiye from rdb$database", {}, {}, true);
    Tbl_Rapor11 = make("Tbl_Rapor11", Tr_List, "select 0 as bakiye from rdb$database", {}, {}, true);

    Tbl_Tmp = new data::Query(IBDatabase, Tr_List);
    Tbl_Genel = new data::Query(IBDatabase, Tr_Edit);
}

TFrm_DataModule::~TFrm_DataModule()
{
    // The two free queries were created without the module as a parent argument, so they are
    // deleted here by hand.
    delete Tbl_Tmp;
    delete Tbl_Genel;
    // Clears the global only if no newer module has replaced it.
    if (g_dm == this)
        g_dm = nullptr;
}

// Any previous company is closed first. The schema upgrade runs on every open, after the
// connection is made.
void TFrm_DataModule::openCompany(const data::ConnectParams& params)
{
    IBDatabase->close();
    IBDatabase->setParams(params);
    IBDatabase->open();
    store::upgradeSchema(IBDatabase, QStringLiteral("company"));
}

// The settings row is the first row of TANIMLAR. It is opened only once, but each call moves back
// to that row.
void TFrm_DataModule::openSettings()
{
    if (!Tbl_Tanimlar->isOpen())
        Tbl_Tanimlar->open();
    Tbl_Tanimlar->first();
}

// Reads the decimals setting of money from the settings row into the shared money format. Editors
// and columns that follow that format pick it up.
void TFrm_DataModule::Para_Ondalik()
{
    openSettings();
    para_ondalik_format->applySetting(Tbl_Tanimlar->value(QStringLiteral("PARA_ONDALIK")));
}

void TFrm_DataModule::Miktar_Ondalik()
{
    openSettings();
    miktar_ondalik_format->applySetting(Tbl_Tanimlar->value(QStringLiteral("MIKTAR_ONDALIK")));
}

// An unknown kind gives an empty string and leaves the pending map untouched. Each call overwrites
// the kind's pending number, so only the latest proposal reaches writeBackFisNo. When the counter
// needed a seed, it is seeded before the proposed number is returned.
QString TFrm_DataModule::Fis_No(int kind)
{
    const auto sayac = fisno::sayacOf(kind);
    if (!sayac)
        return {};
    openSettings();
    const QString column = fisno::column(*sayac);
    // The cached row may be older than another till's last saved document.
    if (!Tbl_Tanimlar->isEditing())
        Tbl_Tanimlar->refreshCurrent();
    const fisno::Proposal p = fisno::propose(Tbl_Tanimlar->value(column));
    if (p.seed)
        seedCounter(column, *p.seed);
    m_pending.insert(kind, p.number);
    return p.number;
}

// The "is null" condition makes the update a no-op when another till has already seeded the
// column. The column name is placed into the statement text twice by arg.
void TFrm_DataModule::seedCounter(const QString& column, const QString& seed)
{
    // Committed at once in a transaction of its own: a seed left posted in Tr_Edit1 held the
    // settings row until this till saved or cancelled, and every other till's seed or save
    // failed on the lock meanwhile. Only a counter still empty is seeded.
    data::Transaction tr(IBDatabase);
    try {
        data::Query::execute(IBDatabase, &tr,
                             QStringLiteral("update tanimlar set %1 = :SEED where id = :ID and %1 is null").arg(column),
                             {{QStringLiteral("SEED"), seed}, {QStringLiteral("ID"), Tbl_Tanimlar->value(QStringLiteral("ID"))}});
        tr.commit();
    } catch (const data::DbError& e) {
        // Another till is writing the row right now: it seeds or numbers the counter itself.
        if (!e.isLockConflict())
            throw;
        tr.rollback();
    }
    // Re-reads the cached row so the next proposal sees the seed, or the other till's value.
    if (!Tbl_Tanimlar->isEditing())
        Tbl_Tanimlar->refreshCurrent();
}

// An unknown kind gives an empty string. A kind with no pending number passes an empty string to
// fisno::writeBackValue.
QString TFrm_DataModule::writeBackFisNo(int kind)
{
    const auto sayac = fisno::sayacOf(kind);
    if (!sayac)
        return {};
    openSettings();
    const QString column = fisno::column(*sayac);
    // Posted first, so unsaved settings edits go out in the same commit and are not left in edit
    // mode through the refresh below.
    if (Tbl_Tanimlar->isEditing())
        Tbl_Tanimlar->post();
    // Lock the row first, so no other till can save a number between our read and our write.
    data::Query::scalar(IBDatabase, Tr_Edit1, QStringLiteral("select id from tanimlar where id = :ID with lock"),
                        {{QStringLiteral("ID"), Tbl_Tanimlar->value(QStringLiteral("ID"))}});
    // Runs after the lock in the same Tr_Edit1, so the counter read here can no longer change
    // under us.
    Tbl_Tanimlar->refreshCurrent();
    const QVariant stored = Tbl_Tanimlar->value(column);
    const QString value = fisno::writeBackValue(stored, m_pending.value(kind));
    // Writes only when the stored counter is null or differs from the value decided, which avoids
    // a needless update of a row that is already correct.
    if (stored.isNull() || stored.toString() != value) {
        Tbl_Tanimlar->setValue(column, value);
        Tbl_Tanimlar->post();
    }
    // The commit releases the row lock taken above while keeping the datasets of Tr_Edit1 open.
    // Other tills' saves wait on the lock until this point.
    Tr_Edit1->commitRetaining();
    Tbl_Tanimlar->refresh();
    return Tbl_Tanimlar->value(column).toString();
}
