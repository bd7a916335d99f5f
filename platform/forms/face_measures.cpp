// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

#include "platform/forms/face_measures.h"

#include <QObject>
#include <QWidget>

namespace forms {
namespace {

// The faces' measures of one window, kept as a child of it.
class WindowFaces final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QHash<QFont, std::shared_ptr<FaceMeasures>> faces;
};

} // namespace

std::shared_ptr<FaceMeasures> FaceMeasures::of(QWidget *window, const QFont &font)
{
    auto *kept = window->findChild<WindowFaces *>(QString(), Qt::FindDirectChildrenOnly);
    if (!kept)
        kept = new WindowFaces(window);
    QFont face = font;
    face.setStretch(QFont::Unstretched);
    std::shared_ptr<FaceMeasures> &measures = kept->faces[face];
    if (!measures)
        measures = std::make_shared<FaceMeasures>();
    return measures;
}

} // namespace forms

#include "face_measures.moc"
