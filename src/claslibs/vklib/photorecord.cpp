/*
 * Moves the photo tables' work areas to a record and hands its values on as Qt types. goPhoto
 * positions `picheads`, and storedPhoto reads whichever record that area then stands on, so the
 * move has to come first. readStoredPhoto decodes such bytes by way of a temporary file.
 * specimenText follows two keyed lookups, from photo and plant to the specimen and its accession
 * number.
 */
#include "claslibs/vklib/photorecord.h"

#include <QDir>
#include <QTemporaryFile>

#include "claslibs/vklib/picturebox.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace vklib {

namespace {

QString trimmedText(const xbase::WorkArea& wa, const char* field) {
  return QString::fromStdString(std::string(xbase::trim(wa.get(field).str())));
}

// specimenText joins two of these into one key, so both parts need this same width and the order
// the index has.
std::string key10(double n) { return xbase::xbaseStr(n, 10, 0); }

}  // namespace

PhotoFields goPhoto(xbase::DataSession& data, double recno) {
  xbase::WorkArea& heads = data.area("picheads");
  heads.go(static_cast<uint32_t>(recno));
  PhotoFields f;
  f.picpathcd = heads.get("picpathcd").num();
  f.picfname = trimmedText(heads, "picfname");
  f.picftype = trimmedText(heads, "picftype");
  f.photodesc = trimmedText(heads, "photodesc");
  f.photoTitle = trimmedText(heads, "phototitle");
  f.VidPicName = trimmedText(heads, "vidpicname");
  f.oleflag = trimmedText(heads, "oleflag");
  f.picno = heads.get("picno").num();
  return f;
}

void goGardenPhoto(xbase::DataSession& data, double recno) {
  data.area("gardpics").go(static_cast<uint32_t>(recno));
}

void copyPhotoFields(session::Store& vars, const PhotoFields& f, bool withVideo) {
  vars.set("picpathcd", f.picpathcd);
  vars.set("picfname", f.picfname.toStdString());
  vars.set("picftype", f.picftype.toStdString());
  vars.set("photodesc", f.photodesc.toStdString());
  if (withVideo) vars.set("VidPicName", f.VidPicName.toStdString());
}

QByteArray storedPhoto(xbase::DataSession& data) {
  const xbase::Value v = data.area("picheads").get("strpic");
  const std::string& bytes = v.str();
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QImage readStoredPhoto(const QByteArray& bytes, const QString& folder) {
  QDir().mkpath(folder);
  // QTemporaryFile makes the file under a name no other file has, readable
  // by the user only, and removes it when it goes out of scope.
  QTemporaryFile file(QDir(folder).filePath("XXXXXXXX.yyy"));
  // Without a temporary file the bytes are decoded from memory at full size (0), while the file
  // route limits either side to 1600.
  if (!file.open()) return readPictureBytes(bytes, 0);
  // readPicture opens the file again by its name, so everything has to be flushed out first.
  if (file.write(bytes) != bytes.size() || !file.flush()) return readPictureBytes(bytes, 0);
  return readPicture(file.fileName(), 1600);
}

QString specimenText(xbase::DataSession& data, double picno, double plantno) {
  xbase::WorkArea& links = data.area("plantpic");
  links.setOrder("PICNOxPLNO");
  if (!links.seekKeyBytes(key10(picno) + key10(plantno), true) || links.deleted()) return {};
  const double specimenNo = links.get("specimenno").num();
  // A link without a positive specimen number counts as showing no specimen.
  if (specimenNo <= 0) return {};
  xbase::WorkArea& specimens = data.area("specimen");
  specimens.setOrder("PNOxSNO");
  // Here the plant number leads the key; in the lookup above it comes second.
  if (!specimens.seekKeyBytes(key10(plantno) + key10(specimenNo), true) || specimens.deleted()) return {};
  return "Photo of Accession No:- " + trimmedText(specimens, "gardref");
}

QString upperName(const QString& picfname) { return picfname.trimmed().toUpper(); }

}  // namespace vklib
