/*
 * Writes every generated image into a client folder and returns the paths it could not write.
 * WriteAllAssets runs three steps in turn: the skin bitmaps, the icon and slider-thumb resources,
 * and the channel-name overlays. Each step adds its failures to one shared list and carries on
 * after a failure, so an empty list means every file was written. The path helpers give the
 * client-relative names that both the writers and the contact sheet use.
 */
#include "tools/assets/AssetWriter.h"

#include <QDir>
#include <QFile>

#include "tools/assets/NameStrips.h"
#include "tools/assets/ProgramIcons.h"
#include "tools/assets/SkinCatalog.h"
#include "tools/assets/SkinFile.h"
#include "tools/assets/SliderThumbs.h"
#include "tools/assets/TreeIcons.h"

namespace skinart {
namespace {

// Image i of a button is drawn in state kStates[i], so a button's image_count must not exceed
// four. The file name uses the state's numeric value rather than i.
constexpr ButtonState kStates[] = {ButtonState::kNormal, ButtonState::kHover, ButtonState::kPressed,
                                   ButtonState::kDisabled};

void WriteSkins(const QDir& client, QStringList& failed) {
    for (const SkinFolderArt& folder : SkinFolders()) {
        const QString base = client.filePath(QString::fromLatin1(folder.folder)) + '/';
        if (!SaveSkinBitmap(folder.background(), base + "BACKGROUND.bmp")) {
            failed << base + "BACKGROUND.bmp";
        }
        for (const SkinButtonArt& button : folder.buttons) {
            for (int i = 0; i < button.image_count; ++i) {
                const ButtonState state = kStates[i];
                const QString path = base + QString::fromLatin1(button.stem) +
                                     QString::number(static_cast<int>(state)) + ".bmp";
                // A button with its own paint function draws each state itself. The other buttons
                // go through the shared face painter, using their size, face and glyph.
                const QImage image =
                    button.paint != nullptr
                        ? button.paint(state)
                        : PaintButtonFace(button.size_px, button.Face(), state, button.glyph);
                if (!SaveSkinBitmap(image, path)) {
                    failed << path;
                }
            }
        }
    }
}

void WriteResources(const QDir& client, QStringList& failed) {
    for (const TreeIconArt& icon : PaintTreeIcons()) {
        const QString path = client.filePath(TreeIconPath(icon.resource_id));
        if (!SavePng(icon.image, path)) {
            failed << path;
        }
    }
    for (const ProgramIconArt& icon : PaintProgramIcons()) {
        const QString path = client.filePath(ProgramIconPath(icon.program));
        if (!SavePng(icon.image, path)) {
            failed << path;
        }
    }
    const SliderThumbArt thumbs = PaintSliderThumbs();
    // Slider thumbs are saved as skin bitmaps, while the tree and program icons above are saved as
    // PNG.
    for (const auto& [id, image] : {std::pair{132, thumbs.resting}, {133, thumbs.dragged}}) {
        const QString path = client.filePath(SliderThumbPath(id));
        if (!SaveSkinBitmap(image, path)) {
            failed << path;
        }
    }
}

void WriteOverlays(const QDir& client, QStringList& failed) {
    for (const NameStripSheet* sheet : {&FullWidthSheet(), &CifSheet()}) {
        const QString path = client.filePath(QStringLiteral("config/") + sheet->file_name);
        const std::vector<std::uint8_t> bytes = DrawNameStrips(*sheet).Encode();
        QFile file(path);
        // The config folder is made before every open. A failed mkpath, a failed open or a write
        // shorter than the encoded bytes all mark the path as failed.
        const bool written =
            QDir().mkpath(client.filePath("config")) && file.open(QIODevice::WriteOnly) &&
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
        if (!written) {
            failed << path;
        }
    }
}

}  // namespace

// For example, TreeIconPath(138) is res/icon138.png, relative to the client folder.
QString TreeIconPath(int resource_id) { return QStringLiteral("res/icon%1.png").arg(resource_id); }

QString ProgramIconPath(const char* program) {
    return QStringLiteral("res/%1.png").arg(QLatin1String(program));
}

QString SliderThumbPath(int resource_id) {
    return QStringLiteral("res/bitmap%1.bmp").arg(resource_id);
}

QStringList WriteAllAssets(const QString& client_folder) {
    const QDir client(client_folder);
    QStringList failed;
    WriteSkins(client, failed);
    WriteResources(client, failed);
    WriteOverlays(client, failed);
    return failed;
}

}  // namespace skinart
