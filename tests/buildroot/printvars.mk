# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Stands in for Buildroot around the external tree: Buildroot's shell,
# qstrip and sep, an empty cmake-package, the tree's external.mk included as
# Buildroot includes it, then each variable named in VARS printed as
# NAME=value, as "make printvars" does; "run" runs the commands or hooks
# named in RUN as Buildroot's steps run them. No Buildroot is run.
#   make -s -f printvars.mk TOPDIR=<dir> BR2_EXTERNAL_CUSINFO_PATH=<tree> VARS="..." [RUN=...] [BR2_...=...] [all|run]
SHELL := /bin/bash
qstrip = $(strip $(subst ",,$(1)))
define sep


endef
cmake-package =
include $(BR2_EXTERNAL_CUSINFO_PATH)/external.mk
$(foreach v,$(VARS),$(info $(v)=$(strip $($(v)))))
all: ;
run:
	$(foreach name,$(RUN),$(if $(filter %_HOOKS,$(name)),$(foreach hook,$($(name)),$(call $(hook))$(sep)),$($(name))$(sep)))
