#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// The database file of a new company: a copy of the folder's empty template under a name that
// no file in the folder and no company row uses yet.
namespace shell {

// "yyyy_MM_dd_HH_mm_ss" of `now`; "_2", "_3" ... appended while a file of that name (any case
// of the extension) exists in the folder or `usedNames` holds it (case ignored).
QString newCompanyDataName(const QString& folder, const QDateTime& now, const QStringList& usedNames);

struct CompanyDatabase {
    bool ok = false;
    QString name;  // DATA_YOL
    QString path;  // the file made
    QString error; // what went wrong, for the message box
};

// Copies Bos_Data/DATA.FDB to <folder>/<name>.Fdb, never over an existing file; the copy is
// readable by its owner only.
CompanyDatabase createCompanyDatabase(const QString& folder, const QStringList& usedNames,
                                      const QDateTime& now = QDateTime::currentDateTime());

} // namespace shell
