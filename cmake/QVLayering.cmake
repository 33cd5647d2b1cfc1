# Checks that the include folders keep the libraries in their layers. Each check compiles a
# file holding one #include with exactly the include folders <library> gives the targets
# that link it: a header of a library below must be found, one of a library above or
# beside it must not be. Label "layering".

# qv_check_include(<library> SEES|HIDES <header>)
function(qv_check_include library expect header)
  string(MAKE_C_IDENTIFIER "${library}_${header}" id)
  set(source ${CMAKE_BINARY_DIR}/layering/${id}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  set(name layering.${library}.${expect}.${header})
  add_test(NAME ${name}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
            "-I$<JOIN:$<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>,;-I>" ${source}
    COMMAND_EXPAND_LISTS)
  set_tests_properties(${name} PROPERTIES LABELS layering)
  if(expect STREQUAL HIDES)
    # Only "not found" for this very header counts: any other error would prove nothing.
    string(REPLACE "." "\\." pattern ${header})
    set_tests_properties(${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${pattern}'?:? (No such file or directory|file not found)")
  elseif(NOT expect STREQUAL SEES)
    message(FATAL_ERROR "qv_check_include: SEES or HIDES, not ${expect}")
  endif()
endfunction()

# Upward, across folders and inside a shared folder, header-only files included.
qv_check_include(foundation HIDES appcore/QVEvent.h)
qv_check_include(foundation HIDES appcore/SPoint.h)
qv_check_include(foundation HIDES foundation/QVThread.h)
qv_check_include(foundation HIDES foundation/ZipArchive.h)
qv_check_include(foundation HIDES foundation/swap/QVZLib.h)
qv_check_include(foundation HIDES raster/QVBlendMode.h)
qv_check_include(platform_core HIDES appcore/QVEventPool.h)
qv_check_include(platform_core HIDES platform/x11/X11Keyboard.h)
qv_check_include(appcore HIDES foundation/QVJobThread.h)
qv_check_include(appcore HIDES foundation/QVSignalCombinerLast.h)
qv_check_include(color HIDES appcore/colors/QVCurrentColorManager.h)
qv_check_include(appcore_colors SEES color/QVColorSaver.h)
qv_check_include(db HIDES db/PreferenceSection.h)
qv_check_include(db HIDES db/interprocess/QVInterProcessLock.h)
qv_check_include(db HIDES appcore/SLength.h)
qv_check_include(foundation_swap HIDES db/QVDB.h)
# The builders of resource records read them through the record seam, beneath the resource.
qv_check_include(appcore_shortcuts HIDES appcore/resources/QVResource.h)
qv_check_include(appcore_factories HIDES appcore/resources/QVResource.h)
qv_check_include(appcore_moduleinfo HIDES appcore/resources/QVResource.h)

# Downward and within a library.
qv_check_include(foundation SEES foundation/QVString.h)
qv_check_include(foundation SEES foundation/QVSTLHeapAllocator.h)
qv_check_include(appcore SEES foundation/QVString.h)
qv_check_include(appcore SEES platform/api/SNativeMessage.h)
qv_check_include(foundation_threads SEES appcore/QVEvent.h)
qv_check_include(db_prefs SEES appcore/SLength.h)
qv_check_include(db_interprocess SEES platform/posix/QVNativeApplication.h)
qv_check_include(raster SEES foundation/swap/QVSwapCompressedMemoryAllocator.h)
qv_check_include(appcore_resources SEES appcore/shortcuts/QVCommandShortcut.h)
qv_check_include(raster HIDES raster/mipmap/QVMipmap.h)
qv_check_include(raster_mipmap SEES raster/mipmap/QVMipmap.h)
# Bitmaps and the warp lie beneath the OpenGL layer, which draws with them.
qv_check_include(raster_bitmap HIDES platform/gl/QVOpenGLTexture.h)
qv_check_include(raster_warp HIDES raster/bitmap/QVBitmap.h)
qv_check_include(platform_gl SEES raster/bitmap/QVBitmap.h)
# Layers stand on the mip-maps, the renderer's layer interface and the kinds' registry.
qv_check_include(document_layer SEES raster/mipmap/QVMipmap.h)
qv_check_include(document_layer SEES raster/layerparams/QVProjectParameterManager.h)
qv_check_include(raster_mipmap HIDES document/layer/QVLayer.h)
qv_check_include(document HIDES document/layer/QVLayer.h)
