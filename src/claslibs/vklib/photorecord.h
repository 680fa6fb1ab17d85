// What the containers read of the photo tables: the `picheads` record of an
// entry, its fields copied into the session, the photo stored in the record,
// and the accession number of the specimen a plant photo shows.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace vklib {

struct PhotoFields {
  double picpathcd = 0;
  QString picfname;  // trimmed
  QString picftype;  // trimmed
  QString photodesc;
  QString photoTitle;
  QString VidPicName;  // trimmed
  QString oleflag;
  double picno = 0;
};

// Goes to record `recno` of `picheads` and reads it.
PhotoFields goPhoto(xbase::DataSession& data, double recno);
// Goes to record `recno` of `gardpics`.
void goGardenPhoto(xbase::DataSession& data, double recno);

// `picpathcd`, `picfname`, `picftype` and `photodesc` into the session
// variables of those names (and `VidPicName` with `withVideo`).
void copyPhotoFields(session::Store& vars, const PhotoFields& f, bool withVideo = false);

// The photo stored in the current `picheads` record (`strpic`); empty when
// the photo is a file.
QByteArray storedPhoto(xbase::DataSession& data);

// Shows a photo stored in a record as the other programs of the suite read
// it, from a file: written to a private temporary file in `folder` (a
// unique name, never one that exists), read back and removed at once. A
// null image when the bytes are not a picture.
QImage readStoredPhoto(const QByteArray& bytes, const QString& folder);

// "Photo of Accession No:- " and the accession number of the specimen the
// photo `picno` of plant `plantno` shows; empty when it shows no specimen.
QString specimenText(xbase::DataSession& data, double picno, double plantno);

// The file name as the details show it: trimmed and in capitals.
QString upperName(const QString& picfname);

}  // namespace vklib
