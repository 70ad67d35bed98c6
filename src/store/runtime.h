#pragma once
#include <QString>

namespace store {

// The folder the counter's files live in: "Rapor/", "Ayarlar/FYazdir.ini", "hata.wav" and
// "Resim_Yok.png". The program's own folder unless a test points it elsewhere.
QString runtimeDir();
void setRuntimeDir(const QString& dir);

} // namespace store
