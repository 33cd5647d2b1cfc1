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
# The pen back ends sit above the pen sink they feed; the sink never sees them.
qv_check_include(appcore_input HIDES platform/pen/QVLegacyWinTabWin.h)
qv_check_include(platform_core HIDES platform/pen/QVLegacyWinTabWin.h)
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
qv_check_include(platform_pen SEES appcore/input/PenSinkState.h)
# Bitmaps and the warp lie beneath the OpenGL layer, which draws with them.
qv_check_include(raster_bitmap HIDES platform/gl/QVOpenGLTexture.h)
qv_check_include(raster_warp HIDES raster/bitmap/QVBitmap.h)
qv_check_include(platform_gl SEES raster/bitmap/QVBitmap.h)
# Views draw through the graphic context interface; its OpenGL implementation sits above it.
qv_check_include(raster_draw HIDES platform/gl/QVOpenGLGraphicContext.h)
# The model store lies beneath the 3D render service that holds it.
qv_check_include(db_models HIDES raster/offscreen3d/QVOpenGLOffscreen.h)
qv_check_include(raster_offscreen3d SEES services/gl/SOffscreenGLContext.h)
# Plane geometry lies beneath the vector code and the warp; the vector code beneath drawing.
qv_check_include(appcore HIDES appcore/geometry/PlaneGeometry.h)
qv_check_include(appcore_geometry HIDES vector/BezierSegment.h)
qv_check_include(appcore_geometry HIDES raster/QVBlendMode.h)
qv_check_include(vector SEES appcore/geometry/PlaneGeometry.h)
qv_check_include(vector HIDES raster/warp/WarpOffscreenProjective.h)
# Vector objects reach their holder through the owner interface; the layer's vector manager
# that implements it sits above them.
qv_check_include(vector HIDES document/QVVectorManager.h)
qv_check_include(document_vector SEES vector/QVVectorOwner.h)
qv_check_include(raster_warp SEES appcore/geometry/ProjectiveTransform.h)
# Text stands on the system fonts, beneath the document model and the user interface.
qv_check_include(text SEES platform/fonts/SystemFonts.h)
qv_check_include(text HIDES document/QVCanvasImageSource.h)
qv_check_include(text HIDES gui/view/QVCursorTable.h)
# The controls stand on the view base; the view base and the value store beneath know none of them.
qv_check_include(gui_controls SEES gui/view/QVView.h)
qv_check_include(gui_view HIDES gui/controls/QVStaticIcon.h)
qv_check_include(appcore HIDES gui/view/ViewValueAccessors.h)
# The application's progress, shelves and start-up lists reach windows only through their
# narrow interfaces; the tool bar access sits above the view base.
qv_check_include(appcore_application HIDES gui/view/QVView.h)
qv_check_include(appcore_application HIDES platform/x11/QVX11BackEnd.h)
# The application object stands on the windows, controls and clipboard it brings up; none of
# them, nor the application's own lists beneath, sees it.
qv_check_include(gui_application SEES gui/controls/QVPushButton.h)
qv_check_include(gui_window HIDES gui/application/QVApplication.h)
qv_check_include(gui_controls HIDES gui/application/MessageBox.h)
qv_check_include(appcore_application HIDES gui/application/QVApplication.h)
# Layers stand on the mip-maps, the renderer's layer interface and the kinds' registry.
qv_check_include(document_layer SEES raster/mipmap/QVMipmap.h)
qv_check_include(document_layer SEES raster/layerparams/QVProjectParameterManager.h)
qv_check_include(raster_mipmap HIDES document/layer/QVLayer.h)
qv_check_include(document HIDES document/layer/QVLayer.h)
# Models rest on the close-event record beneath them. Canvases stand on layers, stored
# images, colour management and the selection; each of those knows the canvas only through
# its narrow interface.
qv_check_include(appcore SEES appcore/QVCloseEventParameter.h)
qv_check_include(appcore HIDES appcore/input/EventIdSet.h)
qv_check_include(document_canvas SEES document/layer/QVLayer.h)
qv_check_include(document_canvas SEES db/images/PreviewImageRows.h)
qv_check_include(document_canvas SEES color/QVColorManagement.h)
qv_check_include(document_canvas SEES raster/selection/QVSelectArea.h)
qv_check_include(document_layer HIDES document/canvas/QVCanvas.h)
qv_check_include(db_images HIDES document/canvas/QVCanvas.h)
qv_check_include(raster_selection HIDES document/canvas/QVCanvas.h)
qv_check_include(color HIDES document/canvas/QVLayerManager.h)
# The display reaches the layer renderer only through its canvas seam; layers never see it.
qv_check_include(raster_render HIDES document/render/QVLayerRender.h)
qv_check_include(document_layer HIDES document/render/QVLayerRender.h)
qv_check_include(document_render SEES raster/render/QVRenderCanvas.h)
# Canvases refresh their preview through a composer the renderer installs, never by including it.
qv_check_include(document_canvas HIDES document/render/CanvasBlockComposer.h)
qv_check_include(document_render SEES document/canvas/QVCanvas.h)
# The canvas model stands on canvases and layers; nothing beneath it sees the model.
qv_check_include(document_model SEES document/canvas/QVCanvas.h)
qv_check_include(document_canvas HIDES document/model/QVCanvasModel.h)
qv_check_include(document_layer HIDES document/model/QVDoCommand.h)
qv_check_include(appcore HIDES document/model/QVDoCommandStack.h)
# The menu model lies beneath the plug-in managers that build menus and the toolkit's menu
# views that show them; the pop-up menus lie beneath the application object.
qv_check_include(appcore_menu HIDES gui/menu/QVMenuView.h)
qv_check_include(appcore_menu HIDES appcore/plugins/QVExtensionModule.h)
qv_check_include(appcore_plugins SEES appcore/menu/QVMenu.h)
qv_check_include(gui_menu SEES appcore/menu/QVMenuItem.h)
qv_check_include(gui_menu HIDES gui/application/QVApplication.h)
qv_check_include(gui_application SEES gui/menu/QVMainMenu.h)
qv_check_include(gui_placement HIDES gui/window/QVWindow.h)
