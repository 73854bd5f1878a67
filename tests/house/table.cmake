# A small tree that breaks each include rule once, for the test that the
# house's check reports it (see tests/CMakeLists.txt).
set(ZZ_HOUSE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZZ_HOUSE_LIBS "zz_base;zz_model;zz_win")
set(ZZ_HOUSE_WIDGET_FREE_DIRS "")
set(ZZ_HOUSE_zz_base_DIR "${CMAKE_CURRENT_LIST_DIR}/base")
set(ZZ_HOUSE_zz_base_DEPS "Qt6::Core")
set(ZZ_HOUSE_zz_base_MODEL ON)
set(ZZ_HOUSE_zz_model_DIR "${CMAKE_CURRENT_LIST_DIR}/model")
set(ZZ_HOUSE_zz_model_DEPS "zz_base;Qt6::Gui")
set(ZZ_HOUSE_zz_model_MODEL ON)
set(ZZ_HOUSE_zz_win_DIR "${CMAKE_CURRENT_LIST_DIR}/win")
set(ZZ_HOUSE_zz_win_DEPS "zz_model;Qt6::Widgets")
set(ZZ_HOUSE_zz_win_MODEL OFF)
