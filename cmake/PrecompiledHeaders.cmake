# Precompiled headers: the Qt, standard library and GoogleTest headers nearly
# every file includes are parsed once per group of targets instead of once
# per file. A target of a group reuses its group's header, so the compile
# options of the group's targets must agree (they do: the same build type,
# flags and definitions that matter). -DVIREO_PCH=OFF builds without them.
option(VIREO_PCH "Precompile the Qt, standard and test framework headers" ON)

set(VIREO_PCH_CORE
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QString> <QStringList> <QVector>
  <algorithm> <functional> <memory> <optional> <utility> <vector>)
set(VIREO_PCH_WIDGETS ${VIREO_PCH_CORE}
  <QAction> <QApplication> <QComboBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit> <QMainWindow> <QMenu>
  <QPushButton> <QStandardItemModel> <QTreeView> <QVBoxLayout> <QWidget>)
set(VIREO_PCH_TESTS ${VIREO_PCH_CORE} <gtest/gtest.h>)

# vireo_pch(TARGET DONOR): TARGET uses the header DONOR precompiles.
function(vireo_pch target donor)
  if(VIREO_PCH AND TARGET ${donor})
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

# vireo_pch_headers(TARGET HEADERS...): TARGET precompiles HEADERS for itself
# and for the targets that name it in vireo_pch().
function(vireo_pch_headers target)
  if(VIREO_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
