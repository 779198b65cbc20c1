################################################################################
#
# libcusinfo
#
################################################################################

# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT

# Where the source comes from (BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION): a
# release tarball for products, a checkout for development; empty: the
# checkout this external tree lies in, if it lies in one. A relative path is
# taken from Buildroot's top directory.
LIBCUSINFO_SETTING = $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION))
LIBCUSINFO_OWN_CHECKOUT = $(patsubst %/src/CusInfo.cpp,%,$(wildcard $(realpath $(BR2_EXTERNAL_CUSINFO_PATH)/../..)/src/CusInfo.cpp))
LIBCUSINFO_LOCATION = $(if $(LIBCUSINFO_SETTING),$(if $(filter /%,$(LIBCUSINFO_SETTING)),,$(TOPDIR)/)$(LIBCUSINFO_SETTING),$(LIBCUSINFO_OWN_CHECKOUT))

ifneq ($(filter %.tar.gz,$(LIBCUSINFO_LOCATION)),)
# A release tarball (scripts/release.sh), named after project()'s version;
# its sha256 belongs in libcusinfo.hash. legal-info saves it as it is.
LIBCUSINFO_SOURCE = $(notdir $(LIBCUSINFO_LOCATION))
LIBCUSINFO_VERSION = $(patsubst libcusinfo-%.tar.gz,%,$(filter libcusinfo-%.tar.gz,$(LIBCUSINFO_SOURCE)))
LIBCUSINFO_SITE = $(patsubst %/,%,$(dir $(LIBCUSINFO_LOCATION)))
LIBCUSINFO_SITE_METHOD = file
else
# A checkout: the version is project()'s, as its scripts/version.sh reads
# it. Its build trees hold the key, and
# Buildroot's copies make every file readable by all: the build copy leaves
# out what git ignores (every build tree in a checkout is ignored), and
# legal-info, which would copy the whole checkout, saves no source of it.
LIBCUSINFO_VERSION = $(shell bash $(LIBCUSINFO_LOCATION)/scripts/version.sh $(LIBCUSINFO_LOCATION)/CMakeLists.txt 2>/dev/null)
LIBCUSINFO_SITE = $(LIBCUSINFO_LOCATION)
LIBCUSINFO_SITE_METHOD = local
LIBCUSINFO_OVERRIDE_SRCDIR_RSYNC_EXCLUSIONS = --filter=':- .gitignore'
LIBCUSINFO_REDISTRIBUTE = NO
endif

ifeq ($(BR2_PACKAGE_LIBCUSINFO),y)
ifeq ($(LIBCUSINFO_LOCATION),)
$(error libcusinfo: set BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION to a release tarball (libcusinfo-<version>.tar.gz) or a checkout of libcusinfo)
else ifeq ($(wildcard $(LIBCUSINFO_LOCATION)),)
$(error libcusinfo: BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION: $(LIBCUSINFO_LOCATION) does not exist (a relative path is taken from $(TOPDIR)))
else ifeq ($(LIBCUSINFO_VERSION),)
$(error libcusinfo: BR2_PACKAGE_LIBCUSINFO_SOURCE_LOCATION: $(LIBCUSINFO_LOCATION) is neither a release tarball (libcusinfo-<version>.tar.gz) nor a checkout of libcusinfo)
endif
endif

LIBCUSINFO_LICENSE = MIT
LIBCUSINFO_LICENSE_FILES = LICENSE
LIBCUSINFO_INSTALL_STAGING = YES
# The project refuses to build in its source tree.
LIBCUSINFO_SUPPORTS_IN_SOURCE_BUILD = NO

LIBCUSINFO_CONF_OPTS = \
	-DCUSINFO_BUILD_TESTS=OFF \
	-DCMAKE_INSTALL_LIBDIR=lib \
	-DCUSINFO_INSTALL_TOOL=$(if $(BR2_PACKAGE_LIBCUSINFO_TOOL),ON,OFF)

# The provisioning file, relative to Buildroot's top directory unless absolute.
LIBCUSINFO_PROVISIONING = $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_PROVISIONING))
ifneq ($(LIBCUSINFO_PROVISIONING),)
LIBCUSINFO_CONF_OPTS += \
	-DCUSINFO_PROVISIONING=$(if $(filter /%,$(LIBCUSINFO_PROVISIONING)),,$(TOPDIR)/)$(LIBCUSINFO_PROVISIONING)
endif

# Whoever can read the library can read the key: on request, only its owner
# and one group may.
ifeq ($(BR2_PACKAGE_LIBCUSINFO_DEVICE_PERMISSIONS),y)
LIBCUSINFO_GROUP = $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_GROUP))
ifneq ($(LIBCUSINFO_GROUP),root)
define LIBCUSINFO_USERS
	- - $(LIBCUSINFO_GROUP) -1 * - - - libcusinfo readers
endef
endif
define LIBCUSINFO_PERMISSIONS
	/usr/lib/libcusinfo.so f $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_MODE)) $(call qstrip,$(BR2_PACKAGE_LIBCUSINFO_OWNER)) $(LIBCUSINFO_GROUP) - - - - -
endef
endif

$(eval $(cmake-package))
