// The "Canvas" row of QVCanvas: its columns, the colour profiles carried in it, and the load
// levels through which a canvas comes into memory.
#include <array>
#include <cmath>
#include <limits>

#include "appcore/QVApplicationFolderRegistry.h"
#include "appcore/UnitConversion.h"
#include "color/ColorWorkFolder.h"
#include "color/QVColorManagement.h"
#include "db/QVDB.h"
#include "db/QVDBRecvVariant.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVDBVariant.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "db/QVParameterScheme.h"
#include "db/images/PreviewImageRows.h"
#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "document/layer/QVLayer.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVFileSystem.h"
#include "foundation/services/ColorProfileServices.h"
#include "raster/QVProgress.h"
#include "raster/layerparams/QVProjectParameterManager.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/selection/QVSelectArea.h"

namespace Quivane {
namespace {

const QVString kCanvasTable(u"Canvas");
const QVString kLayerTable(u"Layer");
constexpr int32_t kLastUnit = 8;
constexpr int32_t kCurveCount = 32;
constexpr int32_t kCurvePoints = 32;
// Intent and colour library of settings stored without them.
constexpr int32_t kDefaultIntent = 1;
constexpr int32_t kDefaultLibrary = 2;

QVString Q(const char16_t* text) { return QVString(text); }

struct SColumn {
  const char16_t* name;
  int32_t dataType;
  // The scheme's lock type: 1 for the columns that describe the canvas's structure.
  int32_t lockType;
};

constexpr int32_t kInt = QVParameterScheme::kDataInteger;
constexpr int32_t kDouble = QVParameterScheme::kDataDouble;
constexpr int32_t kText = QVParameterScheme::kDataText;
constexpr int32_t kBinary = QVParameterScheme::kDataBinary;
// Marks the column that links to the root folder's "Layer" row.
constexpr int32_t kLink = 0;

// The registered columns in stored order. The row also carries "CanvasDefaultToneLine" and the
// colour adjustment ("CanvasUseColorAdjustment", "CanvasColorAdjustmentToneCurve",
// "CanvasColorAdjustmentLevel"), which are written and read without being registered.
constexpr std::array<SColumn, 25> kColumns{{
    {u"CanvasUnit", kInt, 1},
    {u"CanvasWidth", kDouble, 1},
    {u"CanvasHeight", kDouble, 1},
    {u"CanvasResolution", kDouble, 1},
    {u"CanvasChannelBytes", kInt, 1},
    {u"CanvasDefaultChannelOrder", kInt, 0},
    {u"CanvasDefaultColorTypeIndex", kInt, 0},
    {u"CanvasDefaultColorBlackChecked", kInt, 0},
    {u"CanvasDefaultColorWhiteChecked", kInt, 0},
    {u"CanvasRootFolder", kLink, 1},
    {u"CanvasCurrentLayer", kInt, 1},
    {u"CanvasSrcProfileName", kText, 0},
    {u"CanvasSrcProfile", kBinary, 0},
    {u"CanvasDstProfileName", kText, 0},
    {u"CanvasDstProfile", kBinary, 0},
    {u"CanvasRenderingIntent", kInt, 0},
    {u"CanvasUseLibraryType", kInt, 0},
    {u"CanvasDoSimulateColor", kInt, 0},
    {u"CanvasSimulateSrcProfileName", kText, 0},
    {u"CanvasSimulateSrcProfile", kBinary, 0},
    {u"CanvasSimulateDstProfileName", kText, 0},
    {u"CanvasSimulateDstProfile", kBinary, 0},
    {u"CanvasSimulateRenderingIntent", kInt, 0},
    {u"CanvasSimulateUseLibraryType", kInt, 0},
    {u"CanvasProgressStep", kInt, 0},
}};

// The six columns of one colour-management setting.
struct SProfileColumns {
  const char16_t* sourceName;
  const char16_t* source;
  const char16_t* destinationName;
  const char16_t* destination;
  const char16_t* intent;
  const char16_t* library;
};

constexpr SProfileColumns kDisplayColumns{u"CanvasSrcProfileName",  u"CanvasSrcProfile",
                                          u"CanvasDstProfileName",  u"CanvasDstProfile",
                                          u"CanvasRenderingIntent", u"CanvasUseLibraryType"};
constexpr SProfileColumns kSimulateColumns{u"CanvasSimulateSrcProfileName",  u"CanvasSimulateSrcProfile",
                                           u"CanvasSimulateDstProfileName",  u"CanvasSimulateDstProfile",
                                           u"CanvasSimulateRenderingIntent", u"CanvasSimulateUseLibraryType"};

// What a read of one setting's columns received.
struct SProfileRead {
  QVString sourceName;
  QVData source;
  QVString destinationName;
  QVData destination;
  int32_t intent = kDefaultIntent;
  int32_t library = kDefaultLibrary;
};

void PutWord(QVData& data, uint16_t word) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
  data.Append(bytes, 2);
}

// The next big-endian word; QVException 1 past the end of the blob.
uint16_t TakeWord(const QVData& data, int32_t& position) {
  if (data.GetSize() - position < 2) ThrowQVException(1);
  const uint8_t* p = data.GetBuffer() + position;
  position += 2;
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

void WriteCurves(QVData& data, const SAdjustmentCurveBlock& curves) {
  for (const SAdjustmentCurve& curve : curves) {
    PutWord(data, curve.count);
    for (const auto& point : curve.points) {
      PutWord(data, point[0]);
      PutWord(data, point[1]);
    }
  }
}

void WriteLevels(QVData& data, const SAdjustmentLevelBlock& levels) {
  for (const SAdjustmentLevel& level : levels)
    for (const uint16_t word :
         {level.inputBlack, level.inputMiddle, level.inputWhite, level.outputBlack, level.outputWhite})
      PutWord(data, word);
}

// A stored point count above the points a curve has is clamped to them.
void ReadCurves(const QVData& data, SAdjustmentCurveBlock& curves) {
  int32_t position = 0;
  for (SAdjustmentCurve& curve : curves) {
    curve.count = std::min<uint16_t>(TakeWord(data, position), kCurvePoints);
    for (auto& point : curve.points) {
      point[0] = TakeWord(data, position);
      point[1] = TakeWord(data, position);
    }
  }
}

void ReadLevels(const QVData& data, SAdjustmentLevelBlock& levels) {
  int32_t position = 0;
  for (SAdjustmentLevel& level : levels)
    for (uint16_t* word :
         {&level.inputBlack, &level.inputMiddle, &level.inputWhite, &level.outputBlack, &level.outputWhite})
      *word = TakeWord(data, position);
}

// The profile file's bytes and its name: the description it holds, else the file's title.
void ReadProfileFile(const QVString& path, QVString& name, QVData& bytes) {
  QVFileStream file(path, QVFileHandle::kOpenExisting, QVFileHandle::kAccessSharedRead, 0);
  const int64_t length = file.GetLength();
  if (length > std::numeric_limits<int32_t>::max()) ThrowQVException(1);
  uint8_t* buffer = bytes.SetSize(static_cast<int32_t>(length));
  if (length > 0) file.Read(buffer, static_cast<int32_t>(length));
  if (!ReadProfileDescription(name, path)) GetFileTitle(name, path);
}

void SendProfile(QVDBTableRow& row, const char16_t* nameColumn, const char16_t* bytesColumn,
                 const QVString& path) {
  if (path.GetLength() == 0) {
    row.Send(Q(nameColumn), QVDBVariant());
    row.Send(Q(bytesColumn), QVDBVariant());
    return;
  }
  auto name = std::make_shared<QVString>();
  auto bytes = std::make_shared<QVData>();
  ReadProfileFile(path, *name, *bytes);
  row.Send(Q(nameColumn), QVDBVariant(name));
  row.Send(Q(bytesColumn), QVDBVariant(bytes));
}

void SendSettings(QVDBTableRow& row, const SProfileColumns& columns, const QVColorManagement* settings) {
  if (!settings) {
    for (const char16_t* column : {columns.sourceName, columns.source, columns.destinationName,
                                   columns.destination, columns.intent, columns.library})
      row.Send(Q(column), QVDBVariant());
    return;
  }
  row.Send(Q(columns.intent), QVDBVariant(settings->GetRenderingIntent()));
  row.Send(Q(columns.library), QVDBVariant(settings->GetEngineKind()));
  SendProfile(row, columns.sourceName, columns.source, settings->GetSourceProfile());
  SendProfile(row, columns.destinationName, columns.destination, settings->GetDestinationProfile());
}

void RequestSettings(QVDBTableRow& row, const SProfileColumns& columns, SProfileRead& read) {
  row.Recv(Q(columns.sourceName), QVDBRecvVariant(&read.sourceName));
  row.Recv(Q(columns.source), QVDBRecvVariant(&read.source));
  row.Recv(Q(columns.destinationName), QVDBRecvVariant(&read.destinationName));
  row.Recv(Q(columns.destination), QVDBRecvVariant(&read.destination));
  row.Recv(Q(columns.intent), QVDBRecvVariant(&read.intent));
  row.Recv(Q(columns.library), QVDBRecvVariant(&read.library));
}

bool Received(const QVDBTableRow& row, const char16_t* column) { return row.GetRecvResult(Q(column)) == 1; }

// A new temporary profile file in the work folder holding the bytes.
QVString WriteTemporaryProfile(const QVString& folder, const QVData& bytes) {
  QVString path;
  MakeUniqueFilePath(path, folder, Q(u"tempIccProfile"), Q(u"icc"));
  QVFileStream file(path, QVFileHandle::kOpenExisting, QVFileHandle::kAccessWrite, 0);
  if (bytes.GetSize() > 0) file.Write(bytes.GetBuffer(), bytes.GetSize());
  return path;
}

// The settings of one column set: none unless a whole source or destination pair (name and
// bytes) was stored. The stored names are not used: the profiles are the files written.
QVCanvas::ColorManagementPointer RebuildSettings(const QVDBTableRow& row, const SProfileColumns& columns,
                                                 const SProfileRead& read) {
  const bool source = Received(row, columns.sourceName) && Received(row, columns.source);
  const bool destination = Received(row, columns.destinationName) && Received(row, columns.destination);
  if (!source && !destination) return nullptr;
  auto settings = std::make_shared<QVColorManagement>();
  settings->SetRenderingIntent(read.intent);
  settings->SetEngineKind(read.library);
  QVString folder;
  GetApplicationFolderPath(GetColorWorkFolderId(), folder);
  if (folder.GetLength() != 0 && IsFolderPath(folder)) {
    if (source) settings->SetSourceProfile(WriteTemporaryProfile(folder, read.source));
    if (destination) settings->SetDestinationProfile(WriteTemporaryProfile(folder, read.destination));
  }
  return settings;
}

void SetProgressLimit(const QVCanvas::ProgressPointer& progress, int32_t useProgress, int32_t limit) {
  if (progress && useProgress) progress->SetLimit(limit);
}

// The pixel count of a stored length, when it has one that fits 32 bits.
bool FitsPixels(const SLength& length, double resolution) {
  if (length.unit < 0 || length.unit > kLastUnit || !std::isfinite(length.value)) return false;
  if (length.unit != 0 && !(std::isfinite(resolution) && resolution > 0.0)) return false;
  const double pixels = length.unit == 0 ? length.value : ConvertUnitValue(length, 0, resolution);
  return std::fabs(pixels) < static_cast<double>(std::numeric_limits<int32_t>::max());
}

}  // namespace

// What one read of the row received.
struct QVCanvas::SRowRead {
  SLength width;
  SLength height;
  double resolution = 0.0;
  int32_t channelBytes = 0;
  SDefaultColor color;
  uint32_t channelOrder = 0;
  int32_t doSimulateColor = 0;
  uint32_t root = 0;
  uint32_t current = 0;
  int32_t steps = 0;
  SProfileRead display;
  SProfileRead simulate;
  uint32_t useAdjustment = 0;
  QVData toneCurve;
  QVData level;
};

std::shared_ptr<QVElementScheme> QVCanvas::RegisterScheme(
    const std::shared_ptr<QVElementSchemeArray>& schemes) {
  std::shared_ptr<QVElementScheme> layer = schemes->Find(kLayerTable);
  if (!layer) layer = QVLayer::RegisterScheme(schemes);
  const std::shared_ptr<QVElementScheme> canvas = schemes->FindOrCreate(kCanvasTable, kElementKindCanvas);
  if (canvas->GetParameterCount() != 0) return canvas;
  canvas->SetOwnerFlags(kElementKindProject);
  for (const SColumn& column : kColumns) {
    if (column.dataType == kLink) {
      canvas->AddLinkParameter(Q(column.name), layer, column.lockType, 0);
    } else {
      canvas->AddParameter(Q(column.name), column.dataType, 0, column.lockType, 0);
    }
  }
  QVProjectParameterManager::DefineCanvasColumns(canvas);
  return canvas;
}

void QVCanvas::QueueColumns(QVDBTableRow& row, int32_t steps) const {
  row.Send(Q(u"CanvasUnit"), QVDBVariant(m_width.unit));
  row.Send(Q(u"CanvasWidth"), QVDBVariant(m_width.value));
  row.Send(Q(u"CanvasHeight"), QVDBVariant(m_height.value));
  row.Send(Q(u"CanvasResolution"), QVDBVariant(m_resolution));
  row.Send(Q(u"CanvasChannelBytes"), QVDBVariant(m_channelBytes));
  row.Send(Q(u"CanvasDefaultChannelOrder"),
           QVDBVariant(static_cast<uint32_t>(GetDefaultPixelFormat(m_defaultColor))));
  if (m_loadLevel == 3) {
    const QVLayer::Pointer root = m_layerManager ? m_layerManager->GetRootFolder() : nullptr;
    const QVLayer::Pointer current = m_layerManager ? m_layerManager->GetCurrentLayer() : nullptr;
    row.Send(Q(u"CanvasRootFolder"), QVDBVariant(static_cast<uint32_t>(root ? root->GetIndex() : 0)));
    row.Send(Q(u"CanvasCurrentLayer"), QVDBVariant(static_cast<uint32_t>(current ? current->GetIndex() : 0)));
    if (steps != 0) row.Send(Q(u"CanvasProgressStep"), QVDBVariant(steps));
  }
  row.Send(Q(u"CanvasDoSimulateColor"), QVDBVariant(static_cast<uint32_t>(m_doSimulateColor)));
  SendSettings(row, kDisplayColumns, m_colorManagement.get());
  SendSettings(row, kSimulateColumns, m_simulateColorManagement.get());
  if (m_simulateColorManagement) {
    int32_t enabled = 0;
    SAdjustmentCurveBlock curves;
    SAdjustmentLevelBlock levels;
    m_simulateColorManagement->GetAdjustment(enabled, curves, levels);
    auto curveBlob = std::make_shared<QVData>();
    auto levelBlob = std::make_shared<QVData>();
    WriteCurves(*curveBlob, curves);
    WriteLevels(*levelBlob, levels);
    row.Send(Q(u"CanvasUseColorAdjustment"), QVDBVariant(static_cast<uint32_t>(enabled)));
    row.Send(Q(u"CanvasColorAdjustmentToneCurve"), QVDBVariant(curveBlob));
    row.Send(Q(u"CanvasColorAdjustmentLevel"), QVDBVariant(levelBlob));
  } else {
    for (const char16_t* column :
         {u"CanvasUseColorAdjustment", u"CanvasColorAdjustmentToneCurve", u"CanvasColorAdjustmentLevel"})
      row.Send(Q(column), QVDBVariant());
  }
  row.Send(Q(u"CanvasDefaultColorTypeIndex"), QVDBVariant(m_defaultColor.colorTypeIndex));
  row.Send(Q(u"CanvasDefaultColorBlackChecked"), QVDBVariant(m_defaultColor.blackChecked));
  row.Send(Q(u"CanvasDefaultColorWhiteChecked"), QVDBVariant(m_defaultColor.whiteChecked));
  row.Send(Q(u"CanvasDefaultToneLine"), QVDBVariant(m_defaultColor.toneLine));
}

void QVCanvas::Write(QVDB& database, QVDBTable& table, int32_t copy, const ProgressPointer& progress,
                     int32_t useProgress) {
  QVDBTableRow row;
  bool isNew = false;
  SetRowCondition(table, row, isNew);
  const bool changed = isNew || m_changeCount != 0;
  const int32_t steps = changed && m_layerManager ? m_layerManager->GetProgressStepCount() : 0;
  QueueColumns(row, steps);
  WriteParameters(database, table, row, isNew);
  const Pointer self = m_weakSelf.lock();
  UpdateCanvasPreview(database, self);
  // An unchanged canvas writes neither its blocks nor its layers, and its state stays.
  if (!changed) return;
  if (steps != 0) SetProgressLimit(progress, useProgress, steps);
  QVProjectParameterManager::WriteCanvasParameters(self, database, &row, copy);
  if (m_layerManager) m_layerManager->WriteTree(database, copy, progress);
  if (progress && progress->IsStopRequested()) return;
  if (copy == 0) ClearChanges();
}

void QVCanvas::ReadColumns(QVDB& database, QVDBTable& table, QVDBTableRow& row, SRowRead& read) {
  read.width = m_width;
  read.height = m_height;
  read.resolution = m_resolution;
  read.channelBytes = m_channelBytes;
  read.color = m_defaultColor;
  read.doSimulateColor = m_doSimulateColor;
  row.Recv(Q(u"CanvasUnit"), QVDBRecvVariant(&read.width.unit));
  row.Recv(Q(u"CanvasWidth"), QVDBRecvVariant(&read.width.value));
  row.Recv(Q(u"CanvasHeight"), QVDBRecvVariant(&read.height.value));
  row.Recv(Q(u"CanvasResolution"), QVDBRecvVariant(&read.resolution));
  row.Recv(Q(u"CanvasChannelBytes"), QVDBRecvVariant(&read.channelBytes));
  row.Recv(Q(u"CanvasDefaultChannelOrder"), QVDBRecvVariant(&read.channelOrder));
  row.Recv(Q(u"CanvasDefaultColorTypeIndex"), QVDBRecvVariant(&read.color.colorTypeIndex));
  row.Recv(Q(u"CanvasDefaultColorBlackChecked"), QVDBRecvVariant(&read.color.blackChecked));
  row.Recv(Q(u"CanvasDefaultColorWhiteChecked"), QVDBRecvVariant(&read.color.whiteChecked));
  row.Recv(Q(u"CanvasDefaultToneLine"), QVDBRecvVariant(&read.color.toneLine));
  row.Recv(Q(u"CanvasRootFolder"), QVDBRecvVariant(&read.root));
  row.Recv(Q(u"CanvasCurrentLayer"), QVDBRecvVariant(&read.current));
  row.Recv(Q(u"CanvasProgressStep"), QVDBRecvVariant(&read.steps));
  row.Recv(Q(u"CanvasDoSimulateColor"), QVDBRecvVariant(&read.doSimulateColor));
  RequestSettings(row, kDisplayColumns, read.display);
  RequestSettings(row, kSimulateColumns, read.simulate);
  row.Recv(Q(u"CanvasUseColorAdjustment"), QVDBRecvVariant(&read.useAdjustment));
  row.Recv(Q(u"CanvasColorAdjustmentToneCurve"), QVDBRecvVariant(&read.toneCurve));
  row.Recv(Q(u"CanvasColorAdjustmentLevel"), QVDBRecvVariant(&read.level));
  LoadColumns(database, table, row, false);

  // The height is stored in the width's unit. A unit the table does not know, or a size that
  // does not fit 32 bits in pixels, is refused before anything of the row is taken.
  read.height.unit = read.width.unit;
  if (!FitsPixels(read.width, read.resolution) || !FitsPixels(read.height, read.resolution))
    ThrowQVException(1);
  if (!Received(row, u"CanvasDefaultColorTypeIndex")) {
    // Documents older than the stored default colour keep only its pixel format.
    const bool order = Received(row, u"CanvasDefaultChannelOrder");
    if (order && read.channelOrder == 0x11) {
      read.color = SDefaultColor{1, 1, 1, 60.0};
    } else if (order && read.channelOrder == 0x1) {
      read.color = SDefaultColor{1, 1, 0, 60.0};
    } else {
      read.color = SDefaultColor{};
    }
  }
  ColorManagementPointer display = RebuildSettings(row, kDisplayColumns, read.display);
  ColorManagementPointer simulate = RebuildSettings(row, kSimulateColumns, read.simulate);
  if (simulate && Received(row, u"CanvasUseColorAdjustment") &&
      Received(row, u"CanvasColorAdjustmentToneCurve") && Received(row, u"CanvasColorAdjustmentLevel")) {
    SAdjustmentCurveBlock curves;
    SAdjustmentLevelBlock levels;
    ReadCurves(read.toneCurve, curves);
    ReadLevels(read.level, levels);
    simulate->SetAdjustment(static_cast<int32_t>(read.useAdjustment), curves, levels);
  }
  m_width = read.width;
  m_height = read.height;
  m_resolution = read.resolution;
  m_channelBytes = read.channelBytes;
  m_defaultColor = read.color;
  m_doSimulateColor = simulate ? read.doSimulateColor : 0;
  m_colorManagement = std::move(display);
  m_simulateColorManagement = std::move(simulate);
}

bool QVCanvas::LoadContents(QVDB& database, QVDBTableRow& row, int32_t level, const SRowRead& read,
                            const ProgressPointer& progress, int32_t useProgress) {
  const Pointer self = m_weakSelf.lock();
  if (level == 3) {
    SetProgressLimit(progress, useProgress, read.steps != 0 ? read.steps : kDefaultProgressSteps);
    m_selectArea = QVSelectArea::Create(self);
    QVProjectParameterManager::ReadCanvasParameters(self, database, &row, 0);
    auto manager = std::make_shared<QVLayerManager>(self);
    m_layerManager = manager;
    if (manager->LoadTree(database, read.root, read.current, GetWidthPixels(), GetHeightPixels(), progress) ==
        0) {
      // A later save would store the chain without the rows not read, which would drop them
      // from the document: the canvas keeps its row only.
      Unload(1);
      return false;
    }
    QVProjectParameterManager::CanvasLoaded(self);
  } else if (level == 2) {
    QVProjectParameterManager::ReadCanvasParameters(self, database, &row, 1);
    QVLayerManager preview(self);
    if (preview.LoadRootOnly(database, read.root, GetWidthPixels(), GetHeightPixels(), progress) != 0)
      m_rootMipmap = preview.GetRootFolder()->GetRenderMipmap();
  }
  m_loadLevel = level;
  return true;
}

QVCanvas::Pointer QVCanvas::Open(QVDB& database, QVDBTable& table, const std::shared_ptr<QVElement>& owner,
                                 const std::shared_ptr<QVCanvasNode>& node,
                                 const std::shared_ptr<QVElementScheme>& scheme, int32_t index, int32_t level,
                                 const ProgressPointer& progress, int32_t useProgress) {
  QVDBTableRow row;
  if (!SelectElementRow(table, row, scheme, index, owner.get())) return nullptr;
  const Pointer canvas = Make(scheme, owner, index, node);
  SRowRead read;
  canvas->ReadColumns(database, table, row, read);
  canvas->LoadContents(database, row, level, read, progress, useProgress);
  canvas->ClearChanges();
  return canvas;
}

void QVCanvas::Load(QVDB& database, int32_t level, const ProgressPointer& progress, int32_t useProgress) {
  if ((level == 3 && m_layerManager) || (level == 2 && m_rootMipmap) ||
      (level == 1 && std::isfinite(m_width.value) && m_width.value != 0.0))
    return;
  if (!database.IsTableExist(kCanvasTable)) return;
  QVDBTable table;
  table.Bind(database, kCanvasTable);
  QVDBTableRow row;
  const std::shared_ptr<QVElement> owner = GetModel();
  if (!SelectElementRow(table, row, GetScheme(), GetIndex(), owner.get())) return;
  SRowRead read;
  ReadColumns(database, table, row, read);
  // No layer kind registers a floating layer yet, so a complete load makes none either.
  if (LoadContents(database, row, level, read, progress, useProgress) && level == 3) m_rootMipmap.reset();
}

int32_t QVCanvas::EnsureLoaded(int32_t level, const ProgressPointer& progress, int32_t useProgress) {
  if (m_loadLevel == level) return 1;
  const bool needed = level == 2 ? m_loadLevel != 3 : level == 1 ? m_loadLevel < 2 : true;
  if (!needed) return 1;
  QVString path;
  if (QueryText(path) == 0 || path.GetLength() == 0) return 0;
  QVDB database;
  database.Open(QVDB::kSQLiteDriverTag, path, true);
  Load(database, level, progress, useProgress);
  database.Close();
  return m_loadLevel >= level ? 1 : 0;
}

void QVCanvas::Unload(int32_t level) {
  const Pointer self = m_weakSelf.lock();
  if (level <= 1) {
    QVProjectParameterManager::CanvasClearing(self);
    m_blocks.clear();
    m_rootMipmap.reset();
  } else if (level == 2) {
    QVProjectParameterManager::RegisterCanvasBlocks(self);
    if (m_layerManager && m_layerManager->GetRootFolder())
      m_rootMipmap = m_layerManager->GetRootFolder()->GetRenderMipmap();
  }
  m_loadLevel = level;
  m_layerManager.reset();
  m_removedBlocks.clear();
  m_selectArea.reset();
  const std::shared_ptr<QVElementScheme> scheme = GetScheme();
  const std::shared_ptr<QVElementSchemeArray> schemes = scheme ? scheme->GetSchemeArray() : nullptr;
  if (!schemes) return;
  SElementOwnerKeys keys;
  CollectOwnerKeys(this, keys);
  schemes->ForgetDeletions(kElementKindCanvas, keys);
}

}  // namespace Quivane
