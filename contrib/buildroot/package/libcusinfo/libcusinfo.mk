################################################################################
#
# libcusinfo
#
################################################################################

LIBCUSINFO_VERSION = 1.0.0
LIBCUSINFO_SITE = $(BR2_EXTERNAL_CUSINFO_PATH)/../..
LIBCUSINFO_SITE_METHOD = local
LIBCUSINFO_LICENSE = MIT
LIBCUSINFO_LICENSE_FILES = LICENSE
LIBCUSINFO_INSTALL_STAGING = YES
# The project refuses to build in its source tree.
LIBCUSINFO_SUPPORTS_IN_SOURCE_BUILD = NO

LIBCUSINFO_CONF_OPTS = \
	-DCUSINFO_BUILD_TESTS=OFF \
	-DCUSINFO_INSTALL_TOOL=$(if $(BR2_PACKAGE_LIBCUSINFO_TOOL),ON,OFF)

ifneq ($(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_PROVISIONING)),)
LIBCUSINFO_CONF_OPTS += \
	-DCUSINFO_PROVISIONING=$(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_PROVISIONING))
endif

$(eval $(cmake-package))
